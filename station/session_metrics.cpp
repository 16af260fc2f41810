/*
 * Keeps what a fleet's metrics need from each poll. PollEnded records whether the poll succeeded
 * and stamps a good reading with the board's identity and the injected steady clock. Gather then
 * joins that with the station's state and the shared health counters. Freshness is judged on the
 * steady clock, while the last poll and the process start are reported as wall-clock seconds since
 * the epoch.
 */
#include "station/session_metrics.h"

#include <utility>

#include "common/event_log.h"
#include "link/device_identity.h"

namespace vesk {
namespace {

double SecondsSinceEpoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Taken while the program starts, before main.
const double kProcessStart = SecondsSinceEpoch(std::chrono::system_clock::now());

}  // namespace

SessionMetrics::SessionMetrics(const Station& station, const SessionHealth& health,
                               SafetyLimits limits, SteadyNow now)
    : station_(station), health_(health), limits_(limits), now_(std::move(now)) {}

void SessionMetrics::PollEnded(const TDataOUT* out) {
  // A failed poll marks the station down but keeps the last reading, which then ages out in
  // Gather.
  lastSucceeded_ = out != nullptr;
  if (out == nullptr) {
    return;
  }
  const IdentityState& id = station_.Identity();
  latest_ = StampedReading{
      {*out, id.TypeCam, id.Version, id.DisplayRH_int, id.DisplayTempHot, id.SerialNumber}, now_()};
  lastPollTime_ = SecondsSinceEpoch(std::chrono::system_clock::now());
}

StationMetrics SessionMetrics::Gather() const {
  StationMetrics m;
  const IdentityState& id = station_.Identity();
  m.up = station_.Connected() && lastSucceeded_;
  // Version 0 means no identity has been read yet, so the board is left out.
  if (id.Version > 0) {
    m.board = StationMetrics::Board{ModelTypeOf(id.TypeCam, id.Version).label, id.TypeCam,
                                    id.SerialNumber, id.Version};
  }
  const SteadyTime now = now_();
  // With the default 10 s period, a reading more than 30 s old is left out; IsSafe is given the
  // same reading and period to judge on its own.
  if (latest_ && now - latest_->at <= 3 * pollPeriod_) {
    const BoardReading& r = latest_->reading;
    m.reading =
        StationMetrics::Reading{r.data, r.TypeCam, r.DisplayRH_int, r.DisplayTempHot,
                                ModelTypeOf(r.TypeCam, r.Version).cooling != CoolingKind::Hidden};
  }
  m.safe = IsSafe(latest_, now, pollPeriod_, limits_);
  m.polls = health_.polls;
  m.pollFailures = health_.pollFailures;
  m.reconnections = health_.reconnections;
  m.lastPollTime = lastPollTime_;
  m.historyRecords = station_.Datas().size();
  m.historySaves = health_.saves;
  m.historySaveFailures = health_.saveFailures;
  m.logLinesDropped = DroppedLogLines();
  m.processStartTime = kProcessStart;
  return m;
}

}  // namespace vesk
