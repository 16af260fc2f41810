#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "http/http_message.h"

namespace vesk {

// The live page's listeners (Server-Sent Events) and the newest state: each poll is one
// event, which each listener's connection sends on its own; the poll never waits on a
// client. Any thread.
class LiveHub {
 public:
  // Live pages at once: each holds a connection and a few events waiting for it.
  static constexpr std::size_t kMostListeners = 128;

  explicit LiveHub(std::size_t mostListeners = kMostListeners) : most_(mostListeners) {}

  // Whether a new listener may come: fewer than the most listen (those whose connection ended
  // are forgotten first). Two pages asking at once may both be let in.
  bool Room();
  // The newest event goes to the new listener at once.
  void Attach(PushPiece push);
  // A poll's state in two steps: kept as the newest, then (on the server's thread) its
  // event sent to every listener.
  void SetLatest(const std::string& json);
  void Send(const std::string& json);
  std::string Latest() const;
  std::size_t Listeners() const;
  // Every listener forgotten (the server stops).
  void Clear();

 private:
  static std::string Event(const std::string& json);

  const std::size_t most_;
  mutable std::mutex mutex_;  // protects everything below
  std::string latest_;
  std::vector<PushPiece> listeners_;
};

}  // namespace vesk
