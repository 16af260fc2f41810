/*
 * Tests SessionQueue: jobs posted from any thread run in order when the owner calls RunQueued, and
 * the wake-up callback fires when jobs start waiting after a run. TryPost refuses past the bound
 * given at construction, while Post always queues. A due check can stop a run early, and a
 * throwing job leaves the later jobs queued.
 */
#include "station/session_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vesk {
namespace {

struct Rig {
  int wakes = 0;
  std::vector<std::string> ran;
  // The bound 3 lets TryPost accept three jobs before a run.
  SessionQueue queue{[this] { ++wakes; }, 3};

  SessionQueue::Job job(const std::string& name) {
    return [this, name] { ran.push_back(name); };
  }
};

TEST(SessionQueue, JobsRunInOrderAndOneWakeUpCallsForEachRun) {
  Rig rig;
  rig.queue.Post(rig.job("a"));
  EXPECT_TRUE(rig.queue.TryPost(rig.job("b")));
  rig.queue.Post(rig.job("c"));
  EXPECT_EQ(rig.wakes, 1) << "the thread is woken once for what waits together";

  EXPECT_FALSE(rig.queue.RunQueued());
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"a", "b", "c"}));
  rig.queue.Post(rig.job("d"));
  EXPECT_EQ(rig.wakes, 2) << "the first job after a run wakes the thread again";
}

TEST(SessionQueue, RequestsAreBoundedTheStationsOwnHandOversAreNot) {
  Rig rig;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rig.queue.TryPost(rig.job("request")));
  }
  EXPECT_FALSE(rig.queue.TryPost(rig.job("refused")));
  rig.queue.Post(rig.job("poll result"));  // a poll's result is never dropped
  // The refused job is not counted: three requests plus the poll result make 4.
  EXPECT_EQ(rig.queue.Waiting(), 4u);

  rig.queue.RunQueued();
  EXPECT_EQ(std::count(rig.ran.begin(), rig.ran.end(), "refused"), 0);
  EXPECT_EQ(rig.ran.back(), "poll result");
  EXPECT_TRUE(rig.queue.TryPost(rig.job("request"))) << "a run frees the places";
}

TEST(SessionQueue, SomethingDueStopsTheRunBeforeTheNextJobAndTheRestWakesAgain) {
  Rig rig;
  bool due = false;
  rig.queue.Post([&] {
    rig.ran.push_back("a");
    due = true;  // a poll fell due while this job ran
  });
  rig.queue.Post(rig.job("b"));
  const int wakes = rig.wakes;

  // The due check is consulted after "a" and stops the run before "b", so RunQueued returns true
  // with work left.
  EXPECT_TRUE(rig.queue.RunQueued([&] { return due; }));
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"a"}));
  EXPECT_EQ(rig.wakes, wakes + 1) << "the rest asks for another run";

  due = false;
  EXPECT_FALSE(rig.queue.RunQueued([&] { return due; }));
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"a", "b"}));
}

TEST(SessionQueue, AJobThatRaisesLeavesTheOthersWaitingForTheirRun) {
  Rig rig;
  rig.queue.Post([] { throw std::runtime_error("board gone"); });
  rig.queue.Post(rig.job("b"));
  const int wakes = rig.wakes;
  // The exception reaches the caller, and the job still waiting asks for one more wake-up.
  EXPECT_THROW(rig.queue.RunQueued(), std::runtime_error);
  EXPECT_EQ(rig.wakes, wakes + 1);
  rig.queue.RunQueued();
  EXPECT_EQ(rig.ran, (std::vector<std::string>{"b"}));
}

TEST(SessionQueue, ManyThreadsPostingWhileTheOwnerRunsLoseNothing) {
  std::atomic<int> wakes = 0;
  // The bound of a million stays above the 4 × 2000 = 8000 posts, so no TryPost is refused.
  SessionQueue queue([&] { ++wakes; }, 1000000);
  int ran = 0;  // the owner's thread only
  constexpr int kThreads = 4;
  constexpr int kJobs = 2000;
  {
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&] {
        for (int i = 0; i < kJobs; ++i) {
          ASSERT_TRUE(queue.TryPost([&] { ++ran; }));
        }
      });
    }
    // The owner drains while the posters run; once the jthreads join at the block's end, one last
    // run picks up the rest.
    while (ran < kThreads * kJobs / 2) {
      queue.RunQueued();
    }
  }
  queue.RunQueued();
  EXPECT_EQ(ran, kThreads * kJobs);
  EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace vesk
