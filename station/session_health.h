#pragma once

#include <cstdint>

namespace vesk {

// The session's own counts for a fleet's metrics, kept on the session's thread from the start
// of the run: a new connection never zeroes them (the status bar's poll counters start again
// with each one), so Prometheus sees them as counters.
struct SessionHealth {
  std::uint64_t polls = 0;
  std::uint64_t pollFailures = 0;
  // Lost links found again, their connection completed.
  std::uint64_t reconnections = 0;
  // History saves that wrote the file, and those that failed.
  std::uint64_t saves = 0;
  std::uint64_t saveFailures = 0;
};

}  // namespace vesk
