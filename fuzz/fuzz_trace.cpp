// Traces arbitrary plot bytes. Every input gives a refusal with its reason or traces whose
// CSV has one field per trace in each row and whose points stand in frequency order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "trace/trace_output.hpp"
#include "trace/trace_plot.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plot(reinterpret_cast<const char*>(data), size);
  const kurvolin::TraceResult result = kurvolin::TracePlot(plot, {true, "10,5"});
  if (result.problem != kurvolin::TraceProblem::None) {
    if (kurvolin::TraceProblemText(result.problem).empty() || !result.traces.empty()) std::abort();
    return 0;
  }
  if (result.traces.empty()) std::abort();
  for (const kurvolin::Trace& trace : result.traces) {
    for (std::size_t i = 1; i < trace.points.size(); ++i) {
      if (!(trace.points[i].frequency_hz >= trace.points[i - 1].frequency_hz)) std::abort();
    }
  }
  const std::string csv = kurvolin::TraceCsv(result);
  std::size_t commas = 0, rows = 0;
  for (const char c : csv) {
    if (c == ',') ++commas;
    if (c == '\n') {
      if (commas != result.traces.size()) std::abort();
      commas = 0;
      ++rows;
    }
  }
  if (rows < 2 || csv.back() != '\n') std::abort();
  const std::string json = kurvolin::TraceJson(result);
  if (json.size() < 2 || json.substr(json.size() - 2) != "}\n") std::abort();
  return 0;
}
