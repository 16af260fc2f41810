#pragma once

#include <chrono>

namespace vesk {

// When the session's next poll, periodic save and reconnection attempt fall. Passive, like
// Reconnection: it never waits and starts nothing; its owner asks what is due, runs it and
// says so. Polls keep their cadence a period apart (one that ran long moves the next one on,
// never into a burst), saves theirs a save period apart from the start, and attempts follow
// the reconnection period from the moment the link was lost.
class SessionSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Due { Nothing, Save, Attempt, Poll };

  struct Periods {
    Clock::duration poll = std::chrono::seconds(10);
    Clock::duration save = std::chrono::minutes(15);
    Clock::duration reconnect = std::chrono::seconds(30);
  };

  SessionSchedule() = default;
  explicit SessionSchedule(Periods periods) : periods_(periods) {}

  void SetPeriods(const Periods& periods) { periods_ = periods; }
  // The next poll falls a new period after the last one was due (at once when that has
  // passed): a client that asks for faster polls sees them from now on.
  void SetPollPeriod(Clock::duration period);
  const Periods& periods() const { return periods_; }

  // The connection is complete: the next poll a period on; the first one of a start also
  // sets the save clock going.
  void Connected(Clock::time_point now);
  // The link is lost: the first attempt a reconnection period on.
  void LinkLost(Clock::time_point now);
  // Whether the schedule runs (from the first connection to the close).
  bool Running() const { return running_; }
  void Stop() { running_ = false; }

  // What is due first at now (a save before an attempt or a poll); Nothing before the first
  // connection and after Stop. reconnecting: the link is being looked for (attempts, no polls).
  Due WhatIsDue(Clock::time_point now, bool reconnecting) const;
  // When the next thing falls due; Clock::time_point::max() when nothing will.
  Clock::time_point NextDue(bool reconnecting) const;

  // The owner ran what was due. PollEnded takes the poll's end: a poll that took longer than
  // a period starts the next one at once, not a burst of the missed ones.
  void Saved(Clock::time_point now);
  void Attempted(Clock::time_point now);
  void PollStarted();
  void PollEnded(Clock::time_point now);

 private:
  Periods periods_;
  bool running_ = false;
  bool saveClockSet_ = false;
  Clock::time_point nextPoll_{};
  Clock::time_point nextSave_{};
  Clock::time_point nextAttempt_{};
};

}  // namespace vesk
