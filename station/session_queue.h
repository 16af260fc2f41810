#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vesk {

// The jobs other threads hand to the session's thread: the station's own hand-overs (a poll's
// result, a reconnection attempt's end, the next turn of a download) and the requests of the
// web page and the other faces' servers. Requests are bounded: a full queue refuses one at
// once (the web page answers 503), so a flood never grows without end. The first job queued
// after a run wakes the session's thread through its face's wake.
class SessionQueue {
 public:
  using Job = std::function<void()>;
  static constexpr std::size_t kRequestLimit = 64;

  // wake: called from any thread, never under the queue's lock; it only wakes the thread
  // (a byte into a pipe, a call queued on the window's event loop).
  explicit SessionQueue(std::function<void()> wake, std::size_t requestLimit = kRequestLimit);
  SessionQueue(const SessionQueue&) = delete;
  SessionQueue& operator=(const SessionQueue&) = delete;

  // From any thread: the station's own hand-over, always taken.
  void Post(Job job);
  // From any thread: a request; false, with the job dropped, while requestLimit requests wait.
  bool TryPost(Job job);

  // On the session's thread: runs the waiting jobs in order, one at a time, until none is
  // left or `enough` answers true before the next (a poll is due, the window's slice is
  // spent); the thread is woken again for the rest. Whether jobs were left.
  bool RunQueued(const std::function<bool()>& enough = {});
  std::size_t Waiting() const;

 private:
  struct Entry {
    Job job;
    bool request = false;
  };
  // Queues entry; wakes the thread when no wake-up is pending.
  void Push(Entry entry);
  void WakeIfWaiting();

  const std::function<void()> wake_;
  const std::size_t requestLimit_;
  mutable std::mutex mutex_;  // protects entries_, requests_ and woken_
  std::deque<Entry> entries_;
  std::size_t requests_ = 0;
  bool woken_ = false;  // a wake-up is on its way to a run that has not begun
};

}  // namespace vesk
