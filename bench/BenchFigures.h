#pragma once
// What every benchmark prints its figures with: the median of several runs with their spread
// (min-max), the machine's core count, and runs of the things compared taken in turn (one of
// each per round) so that a change in the machine's load falls on all of them alike.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace tav::bench {

// The median of some runs with the best and the worst of them.
struct Spread {
  double median = 0, min = 0, max = 0;
};

inline Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

// The machine's core count (what nproc prints).
inline unsigned cores() { return std::thread::hardware_concurrency(); }

// CPU seconds of the calling thread (user and system): on a busy machine wall time also counts
// the waits for a core, and the two together tell a slow run from a crowded one.
inline double threadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds of the whole process (every thread, user and system): what a step costs whatever
// else the machine runs, for a step that works on the calling thread alone or on helpers of it.
inline double processCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// `rounds` rounds, each running every step once in the order given; each step returns its
// figure. Returns the figures of each step, in the order of the steps.
inline std::vector<std::vector<double>> interleaved(
    int rounds, std::initializer_list<std::function<double()>> steps) {
  std::vector<std::vector<double>> out(steps.size());
  for (int r = 0; r < rounds; ++r) {
    size_t i = 0;
    for (const auto& step : steps) out[i++].push_back(step());
  }
  return out;
}

// Milliseconds `step` takes.
inline double timeMs(const std::function<void()>& step) {
  timespec a{}, b{};
  ::clock_gettime(CLOCK_MONOTONIC, &a);
  step();
  ::clock_gettime(CLOCK_MONOTONIC, &b);
  return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
}

// One line: "<what> median 12.30 ms  (best 11.90, worst 14.00, spread 2.10, 7 runs)" and, with a
// target above 0, whether the median meets it. `width` is the width of the label column.
inline void printLine(const char* what, const std::vector<double>& ms, double target = 0,
                      int width = 46) {
  const Spread s = spread(ms);
  std::printf("%-*s median %8.2f ms  (best %.2f, worst %.2f, spread %.2f, %zu runs)", width, what,
              s.median, s.min, s.max, s.max - s.min, ms.size());
  if (target > 0)
    std::printf("  target <= %.0f ms: %s", target, s.median <= target ? "met" : "MISSED");
  std::printf("\n");
}

// "12.30 (11.90-14.00)": a median and its spread, each figure multiplied by `scale`.
inline void printSpread(const Spread& s, double scale = 1, const char* format = "%.2f") {
  std::printf(format, s.median * scale);
  std::printf(" (");
  std::printf(format, s.min * scale);
  std::printf("-");
  std::printf(format, s.max * scale);
  std::printf(")");
}

}  // namespace tav::bench
