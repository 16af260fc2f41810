#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "station/session_queue.h"

namespace vesk::test {

// A thread playing the session's: the jobs queued on its SessionQueue run there, one at a
// time, in order, as serve's loop runs them.
class SessionThread {
 public:
  SessionThread()
      : queue_([this] { Wake(); }), thread_([this](std::stop_token stop) { Run(stop); }) {}
  ~SessionThread() {
    thread_.request_stop();
    Wake();
  }
  SessionThread(const SessionThread&) = delete;
  SessionThread& operator=(const SessionThread&) = delete;

  SessionQueue& queue() { return queue_; }

 private:
  void Wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wakes_.notify_all();
  }
  void Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(mutex_);
        wakes_.wait(lock, [&] { return woken_ || stop.stop_requested(); });
        woken_ = false;
      }
      queue_.RunQueued();
    }
  }

  std::mutex mutex_;  // protects woken_
  std::condition_variable wakes_;
  bool woken_ = false;
  SessionQueue queue_;
  std::jthread thread_;  // last: it ends before what it uses
};

}  // namespace vesk::test
