/*
 * Keeps the next poll, save and reconnection attempt as steady-clock deadlines and answers
 * questions about them; no method waits or runs anything.
 */
#include "station/session_schedule.h"

#include <algorithm>

namespace vesk {

void SessionSchedule::SetPollPeriod(Clock::duration period) {
  // The deadline moves by the change of period: a poll due at 100 s under a 10 s period, set to 2
  // s, falls due at 92 s.
  nextPoll_ += period - periods_.poll;
  periods_.poll = period;
}

void SessionSchedule::Connected(Clock::time_point now) {
  running_ = true;
  nextPoll_ = now + periods_.poll;
  if (!saveClockSet_) {
    saveClockSet_ = true;
    nextSave_ = now + periods_.save;
  }
}

void SessionSchedule::LinkLost(Clock::time_point now) {
  nextAttempt_ = now + periods_.reconnect;
}

SessionSchedule::Due SessionSchedule::WhatIsDue(Clock::time_point now, bool reconnecting) const {
  if (!running_) {
    return Due::Nothing;
  }
  // The save is checked first, so polls or attempts never hold it back.
  if (now >= nextSave_) {
    return Due::Save;
  }
  if (reconnecting) {
    return now >= nextAttempt_ ? Due::Attempt : Due::Nothing;
  }
  return now >= nextPoll_ ? Due::Poll : Due::Nothing;
}

SessionSchedule::Clock::time_point SessionSchedule::NextDue(bool reconnecting) const {
  if (!running_) {
    return Clock::time_point::max();
  }
  return std::min(nextSave_, reconnecting ? nextAttempt_ : nextPoll_);
}

void SessionSchedule::Saved(Clock::time_point now) {
  // The cadence holds; saves missed meanwhile (a suspended computer) are not made up, the
  // next one falls a whole period after this one.
  nextSave_ += periods_.save;
  // With a 15 min period, a save due at 10:00 and made at 10:40 gives 10:15, already past, so the
  // next one falls at 10:55.
  if (nextSave_ <= now) {
    nextSave_ = now + periods_.save;
  }
}

void SessionSchedule::Attempted(Clock::time_point now) {
  nextAttempt_ = now + periods_.reconnect;
}

void SessionSchedule::PollStarted() {
  nextPoll_ += periods_.poll;
}

void SessionSchedule::PollEnded(Clock::time_point now) {
  // PollStarted already moved the deadline a period on; a poll that ended after it makes the next
  // one due at once.
  nextPoll_ = std::max(nextPoll_, now);
}

}  // namespace vesk
