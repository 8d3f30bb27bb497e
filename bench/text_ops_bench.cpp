// Prints how long the text operations take on a text the size of a large plot, for the
// searches the repair makes and for the inputs that make naive scans quadratic.
#include "text/text_ops.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kPlotBytes = std::size_t{64} << 20;

template <typename Work>
void Measure(const char* what, std::size_t bytes, Work work) {
  const auto begin = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;
  std::printf("%-52s %8.1f ms %8.0f MiB/s\n", what, seconds.count() * 1e3,
              static_cast<double>(bytes) / (1 << 20) / seconds.count());
}

// A plot-like text: labels with slashed zeros between plotting commands.
std::string MakePlot() {
  const std::string piece =
      "PA1234,5678;PD1240,5690;LBREF -2\x03LB0\x08/\x03;;LB.\x03LB0\x08/\x03;;LB dBm\x03\r\n";
  std::string plot;
  plot.reserve(kPlotBytes + piece.size());
  while (plot.size() < kPlotBytes) plot += piece;
  return plot;
}

}  // namespace

int main() {
  using namespace kurvolin;
  std::string plot = MakePlot();
  const std::size_t size = plot.size();
  volatile TextPos sink = 0;

  Measure("FindText, pattern absent", size, [&] { sink = FindText(plot, "MARKER", 1); });
  Measure("FindText, delta-marker symbol absent", size,
          [&] { sink = FindText(plot, "PR71,140;PR71,-140;PR-143,0;PU;PR144,0;;LB\x03PU;", 1); });
  Measure("ReplaceText, slashed zeros by \"0\" (in place)", size,
          [&] { plot = ReplaceText(std::move(plot), "\x03LB0\x08/\x03;;LB", "0"); });
  Measure("ReplaceText, \"PD\" by \"PD \" (grows)", size,
          [&] { plot = ReplaceText(std::move(plot), "PD", "PD "); });
  Measure("RemoveText, every \"PA\", case-insensitive", plot.size(),
          [&] { plot = RemoveText(std::move(plot), "pa", 1, 1, -1); });
  Measure("InsertText at the front", plot.size(),
          [&] { plot = InsertText(std::move(plot), "IN;", 1); });

  // Every position begins a match that fails only at the pattern's last byte.
  const std::string same(kPlotBytes, 'a');
  const std::string almost = std::string(4096, 'a') + "b";
  Measure("FindText, 'a'*4096 'b' in 'a'*64Mi", same.size(),
          [&] { sink = FindText(same, almost, 1); });
  Measure("ReplaceText, 'a'*4096 'b' in 'a'*64Mi", same.size(),
          [&] { plot = ReplaceText(same, almost, ""); });
  std::string halves;
  while (halves.size() < kPlotBytes) halves += "ab";
  Measure("RemoveText, every 'a' of 'ab'*32Mi", halves.size(),
          [&] { halves = RemoveText(std::move(halves), "a", 0, 1, -1); });
  (void)sink;
  return 0;
}
