// Memory that runs out in the PNG painter's threads: the picture fails with "out of
// memory", and nothing else happens, wherever the failing allocation falls.
//
// The program's allocator fails where the test says (testing/failing_allocator.hpp): here
// the allocations of the painter's band threads. The main thread's allocations never fail,
// so that what is tried is the threads' way out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "render/picture.hpp"
#include "testing/failing_allocator.hpp"

namespace {

// Each band thread counts its own allocations and fails its `fail_at`-th (and, when told,
// every one after it): so one run tries the same place in every band at once.
std::thread::id main_thread;
std::atomic<long> most_allocations{0};  // of any one thread, in the last run
std::atomic<long> fail_at{0};           // 0: none
std::atomic<bool> fail_later_too{false};
thread_local long thread_allocations = 0;
thread_local std::uint64_t thread_run = 0;
std::atomic<std::uint64_t> run{0};

bool BandAllocationFails(std::size_t) {
  if (std::this_thread::get_id() == main_thread) return false;
  if (thread_run != run.load()) {
    thread_run = run.load();
    thread_allocations = 0;
  }
  const long n = ++thread_allocations;
  long most = most_allocations.load();
  while (n > most && !most_allocations.compare_exchange_weak(most, n)) {
  }
  const long at = fail_at.load();
  return at != 0 && (n == at || (fail_later_too.load() && n > at));
}

}  // namespace

// AGG's rasterizer keeps its table of cell blocks (2 KiB) when the very first block of it
// cannot be had, as it frees the table only with blocks in it: a leak of AGG's own, on
// this failure alone, which the leak checker is told of rather than every run hiding all.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:agg::rasterizer_cells_aa<agg::cell_aa>::allocate_block\n";
}

namespace kurvolin {
namespace {

// A short stroke and a label first, so that the rasterizer's arrays are made small, then
// a trace long and steep enough that they must grow, a fill, and labels in two sizes.
std::string Plot() {
  std::string plot = "IN;SP1;PW0.35;PA100,100;PD;PA200,150;PU;PA300,300;LBMKR\x03PA0,0;PD;PA";
  for (int i = 0; i < 3000; ++i) {
    if (i > 0) plot += ",";
    plot += std::to_string(i * 3) + "," + std::to_string((i * 7919) % 7000);
  }
  plot += ";PU;SP2;FT1;PA2000,2000;RA6000,5000;SP3;PA500,500;LBREF -20.00 dBm\x03";
  plot += "SI0.5,0.8;PA500,6000;LBSTART 85.00 MHz\x03";
  return plot;
}

Picture RenderFailing(const std::string& plot, long at, bool later_too, long* counted) {
  PictureOptions options;
  options.width = 700;
  ++run;
  most_allocations = 0;
  fail_at = at;
  fail_later_too = later_too;
  SetAllocationRule(&BandAllocationFails);
  Picture picture = RenderPicture(plot, options);
  SetAllocationRule(nullptr);
  *counted = most_allocations.load();
  return picture;
}

TEST(PainterMemoryTest, EachFailingAllocationInABandFailsThePictureOnly) {
  main_thread = std::this_thread::get_id();
  const std::string plot = Plot();
  long total = 0;
  const Picture whole = RenderFailing(plot, 0, false, &total);
  ASSERT_TRUE(whole.made) << whole.error;
  // The premise: the threads allocate, many times over.
  ASSERT_GT(total, 50);
  // Every allocation of a band in turn, and from there on all of them.
  for (const bool later_too : {false, true}) {
    for (long at = 1; at <= total + 1; at += later_too ? 7 : 1) {
      long counted = 0;
      const Picture picture = RenderFailing(plot, at, later_too, &counted);
      if (picture.made) {
        // Only when no band came as far as the failing allocation.
        EXPECT_LT(counted, at) << at;
        continue;
      }
      EXPECT_EQ(picture.error, "out of memory") << at;
      EXPECT_TRUE(picture.bytes.empty()) << at;
    }
  }
  // Afterwards the painter draws as before.
  const Picture again = RenderFailing(plot, 0, false, &total);
  ASSERT_TRUE(again.made);
  EXPECT_EQ(again.bytes, whole.bytes);
}

}  // namespace
}  // namespace kurvolin
