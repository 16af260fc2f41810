#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "acquisition/poll_records.h"

namespace vesk {

inline constexpr char kMetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

// What GET /metrics tells of a station at one moment, gathered on the session's thread from
// the newest poll and the station's own counts (never from the history).
struct StationMetrics {
  // The link is up and the last poll succeeded.
  bool up = false;

  // What the board told of itself; none before its first identification.
  struct Board {
    std::string model;  // the status bar's label, " [Astel9 Weather]"
    std::uint8_t TypeCam = 0;
    std::string serialNumber;  // the board's bytes, Latin-1; "xxxxxx" when unread
    double Version = 0;
  };
  std::optional<Board> board;

  // The newest successful poll while it is at most three poll periods old, with what its
  // model measures; none otherwise, so that every reading is missing rather than stale.
  struct Reading {
    TDataOUT data;
    std::uint8_t TypeCam = 0;
    bool DisplayRH_int = false;
    bool DisplayTempHot = false;
    bool hasFan = false;  // the models with the sensor cooler
  };
  std::optional<Reading> reading;
  // The safety monitor's verdict (unsafe without a current reading).
  bool safe = false;

  std::uint64_t polls = 0;
  std::uint64_t pollFailures = 0;
  std::uint64_t reconnections = 0;
  // Seconds since 1970 of the newest successful poll; none before one.
  std::optional<double> lastPollTime;
  std::uint64_t historyRecords = 0;
  std::uint64_t historySaves = 0;
  std::uint64_t historySaveFailures = 0;
  std::uint64_t logLinesDropped = 0;
  std::uint64_t webConnections = 0;
  double processStartTime = 0;  // seconds since 1970
};

// Prometheus' text format 0.0.4: "# HELP" and "# TYPE" before each metric, label values
// escaped, readings in base units (°C, ratios of 0 to 1, Pa, m/s). A reading the model does
// not measure, or one that is not a number, is left out, never written as 0.
std::string MetricsText(const StationMetrics& metrics);

}  // namespace vesk
