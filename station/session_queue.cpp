/*
 * A deque of jobs under one mutex, with a woken_ flag so that many posts between two runs cost a
 * single wake-up. Post always queues; TryPost counts requests against the limit first. RunQueued,
 * on the session's thread, clears the flag and then takes one job at a time, running it outside
 * the lock.
 */
#include "station/session_queue.h"

#include <exception>
#include <utility>

namespace vesk {

SessionQueue::SessionQueue(std::function<void()> wake, std::size_t requestLimit)
    : wake_(std::move(wake)), requestLimit_(requestLimit) {}

void SessionQueue::Post(Job job) {
  Push({std::move(job), false});
}

bool SessionQueue::TryPost(Job job) {
  {
    std::lock_guard lock(mutex_);
    // requests_ counts the queued requests and drops as RunQueued takes each one; with the limit
    // 64, a 65th waiting request is refused.
    if (requests_ >= requestLimit_) {
      return false;
    }
    ++requests_;
  }
  Push({std::move(job), true});
  return true;
}

void SessionQueue::Push(Entry entry) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    wake = !woken_;
    woken_ = true;
  }
  if (wake && wake_) {
    wake_();
  }
}

bool SessionQueue::RunQueued(const std::function<bool()>& enough) {
  {
    std::lock_guard lock(mutex_);
    woken_ = false;  // a job queued from here on wakes the thread again
  }
  for (;;) {
    // Asked before each job, outside the lock.
    const bool stop = enough && enough();
    Entry entry;
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      if (entries_.empty()) {
        return false;
      }
      // Stopping leaves the job queued and asks for a wake-up unless one is already on its way.
      if (stop) {
        wake = !woken_;
        woken_ = true;
      } else {
        entry = std::move(entries_.front());
        entries_.pop_front();
        if (entry.request) {
          --requests_;
        }
      }
    }
    if (stop) {
      if (wake && wake_) {
        wake_();
      }
      return true;
    }
    // The job runs without the lock held, so it may post further jobs.
    if (entry.job) {
      // A job that raises goes to the face's handler; the jobs behind it still get their run.
      struct WakeForTheRest {
        SessionQueue& queue;
        ~WakeForTheRest() {
          // The wake-up happens only while an exception unwinds; after a normal return the loop
          // simply goes on.
          if (std::uncaught_exceptions() > 0) {
            queue.WakeIfWaiting();
          }
        }
      } rest{*this};
      entry.job();
    }
  }
}

void SessionQueue::WakeIfWaiting() {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    wake = !entries_.empty() && !woken_;
    // woken_ is never cleared here, only set.
    woken_ = woken_ || wake;
  }
  if (wake && wake_) {
    wake_();
  }
}

std::size_t SessionQueue::Waiting() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace vesk
