// The measurement the benchmarks share: one piece of work run several times in this
// process, reported as one line that the scripts read.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace kurvolin {

// Runs work() runs times and prints bytes, the median seconds, MB/s and the process's peak
// resident KiB on one line. The median, because a run now and then meets a busy machine.
// work() returns false after it has said what failed; then nothing is printed and the
// result is 1, the program's exit status.
template <typename Work>
int TimeRuns(double bytes, int runs, Work work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = work();
    const auto stop = std::chrono::steady_clock::now();
    if (!done) return 1;
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.0f %.6f %.1f %ld\n", bytes, median, bytes / median / 1e6, usage.ru_maxrss);
  return 0;
}

}  // namespace kurvolin
