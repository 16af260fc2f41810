#include "station/session_schedule.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

using Due = SessionSchedule::Due;
using std::chrono::milliseconds;
using std::chrono::seconds;

const SessionSchedule::Clock::time_point t0{};

SessionSchedule::Clock::time_point At(double s) {
  return t0 + std::chrono::duration_cast<SessionSchedule::Clock::duration>(
                  std::chrono::duration<double>(s));
}

// Polls a second apart, saves every 5 s, attempts every 3 s.
SessionSchedule Schedule() {
  return SessionSchedule({seconds(1), seconds(5), seconds(3)});
}

TEST(SessionSchedule, NothingIsDueBeforeTheConnectionOrAfterTheClose) {
  SessionSchedule schedule = Schedule();
  EXPECT_EQ(schedule.WhatIsDue(At(100), false), Due::Nothing);
  EXPECT_EQ(schedule.NextDue(false), SessionSchedule::Clock::time_point::max());
  schedule.Connected(At(0));
  EXPECT_EQ(schedule.WhatIsDue(At(1), false), Due::Poll);
  schedule.Stop();
  EXPECT_EQ(schedule.WhatIsDue(At(100), false), Due::Nothing);
  EXPECT_EQ(schedule.NextDue(false), SessionSchedule::Clock::time_point::max());
}

TEST(SessionSchedule, PollsKeepTheirCadenceAndALongOneMovesTheNextOnWithoutABurst) {
  SessionSchedule schedule({seconds(1), seconds(100), seconds(3)});
  schedule.Connected(At(0));
  EXPECT_EQ(schedule.WhatIsDue(At(0.999), false), Due::Nothing);
  EXPECT_EQ(schedule.NextDue(false), At(1));

  // Each poll ran as it fell due: tn+1, wherever it ended.
  schedule.PollStarted();
  schedule.PollEnded(At(1.3));
  EXPECT_EQ(schedule.NextDue(false), At(2));

  // A poll that took 2.5 s: the next one at once, then a period on from where it was due.
  schedule.PollStarted();
  schedule.PollEnded(At(4.5));
  EXPECT_EQ(schedule.NextDue(false), At(4.5));
  schedule.PollStarted();
  schedule.PollEnded(At(4.6));
  EXPECT_EQ(schedule.NextDue(false), At(5.5));
}

TEST(SessionSchedule, ASaveComesFirstAndMissedSavesAreNotMadeUp) {
  SessionSchedule schedule = Schedule();
  schedule.Connected(At(0));
  EXPECT_EQ(schedule.WhatIsDue(At(5), false), Due::Save) << "before the poll due with it";
  schedule.Saved(At(5));
  EXPECT_EQ(schedule.WhatIsDue(At(5), false), Due::Poll);

  // The computer slept through several periods: one save, the next a whole period later.
  EXPECT_EQ(schedule.WhatIsDue(At(31), false), Due::Save);
  schedule.Saved(At(31));
  // A connection made again (slow polls, to see the save alone) keeps the save clock.
  schedule.SetPollPeriod(seconds(60));
  schedule.Connected(At(31));
  EXPECT_EQ(schedule.NextDue(false), At(36));
  EXPECT_EQ(schedule.WhatIsDue(At(35.9), false), Due::Nothing);
  EXPECT_EQ(schedule.WhatIsDue(At(36), false), Due::Save);
}

TEST(SessionSchedule, ALostLinkIsLookedForEachReconnectionPeriodWithoutPolls) {
  SessionSchedule schedule = Schedule();
  schedule.Connected(At(0));
  schedule.LinkLost(At(1.5));
  EXPECT_EQ(schedule.WhatIsDue(At(2), true), Due::Nothing) << "no poll while it is looked for";
  EXPECT_EQ(schedule.NextDue(true), At(4.5));
  EXPECT_EQ(schedule.WhatIsDue(At(4.5), true), Due::Attempt);
  schedule.Attempted(At(4.6));
  EXPECT_EQ(schedule.NextDue(true), At(5)) << "the save comes before the next attempt";
  schedule.Saved(At(5));
  EXPECT_EQ(schedule.NextDue(true), At(7.6));

  // Found again: the polls start a period on.
  schedule.Connected(At(7.8));
  EXPECT_EQ(schedule.NextDue(false), At(8.8));
}

TEST(SessionSchedule, ANewPollPeriodCountsFromTheLastPoll) {
  SessionSchedule schedule = Schedule();
  schedule.Connected(At(0));
  schedule.SetPollPeriod(milliseconds(250));
  EXPECT_EQ(schedule.NextDue(false), At(0.25)) << "faster polls from now on";
  schedule.PollStarted();
  schedule.PollEnded(At(0.3));
  EXPECT_EQ(schedule.NextDue(false), At(0.5));
  schedule.SetPollPeriod(seconds(2));
  EXPECT_EQ(schedule.NextDue(false), At(2.25));
}

}  // namespace
}  // namespace vesk
