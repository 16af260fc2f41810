#pragma once

#include <chrono>
#include <optional>

#include "integrations/latest_reading.h"
#include "integrations/safety_rule.h"
#include "station/session_health.h"
#include "station/station.h"
#include "web/metrics_text.h"

namespace vesk {

struct TDataOUT;

// What a fleet's metrics need besides the station and the session's counts: the last poll's
// outcome, the newest reading and their times. Lives on the session's thread, as does
// everything it reads.
class SessionMetrics {
 public:
  SessionMetrics(const Station& station, const SessionHealth& health, SafetyLimits limits,
                 SteadyNow now = std::chrono::steady_clock::now);

  // The poll timer's period: a reading older than three is left out.
  void SetPollPeriod(std::chrono::milliseconds period) { pollPeriod_ = period; }
  // Each ended poll; out is its reading when it succeeded.
  void PollEnded(const TDataOUT* out);
  StationMetrics Gather() const;

 private:
  const Station& station_;
  const SessionHealth& health_;
  const SafetyLimits limits_;
  const SteadyNow now_;
  std::chrono::milliseconds pollPeriod_{10000};
  bool lastSucceeded_ = false;
  std::optional<StampedReading> latest_;
  std::optional<double> lastPollTime_;
};

}  // namespace vesk
