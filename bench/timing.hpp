// The measurement the benchmarks share: one piece of work run several times in this
// process, reported as one line that the scripts read.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace kurvolin {

// The user and system time this process has used so far, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs work() runs times and prints bytes, the median seconds, MB/s, the process's peak
// resident KiB and the median user and system seconds on one line. The median, because a
// run now and then meets a busy machine. work() returns false after it has said what failed;
// then nothing is printed and the result is 1, the program's exit status.
template <typename Work>
int TimeRuns(double bytes, int runs, Work work) {
  std::vector<double> seconds;
  std::vector<double> cpu;
  for (int i = 0; i < runs; ++i) {
    const double cpu_start = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool done = work();
    const auto stop = std::chrono::steady_clock::now();
    if (!done) return 1;
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
    cpu.push_back(CpuSeconds() - cpu_start);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(cpu.begin(), cpu.end());
  const double median = seconds[seconds.size() / 2];
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.0f %.6f %.1f %ld %.6f\n", bytes, median, bytes / median / 1e6, usage.ru_maxrss,
              cpu[cpu.size() / 2]);
  return 0;
}

}  // namespace kurvolin
