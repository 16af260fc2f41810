#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "station/session_health.h"
#include "station/session_queue.h"
#include "station/session_state.h"
#include "station/station.h"
#include "station/station_settings.h"

namespace vesk {

struct TDataOUT;

// The services a session runs beside its faces: the observatory integrations (Alpaca, MQTT)
// and the web page. A build without the integrations' libraries (a core-only Linux build) makes
// none.
class SessionServices {
 public:
  using Line = std::function<void(const std::string& text)>;
  // The session's one way to send an order to the board (StationSession::Apply).
  using ApplyOrder = std::function<void(const std::function<void(Station&)>& order)>;

  // log: each line for the event log; status: the status text after each change. Both are
  // called from the servers' threads. The web page reads the station (and health, the
  // session's counts) only in jobs it queues as requests on the session's queue, run on the
  // session's thread.
  static std::unique_ptr<SessionServices> Make(const StationSettings& settings, Line log,
                                               Line status, Station& station, SessionQueue& queue,
                                               ApplyOrder apply, const SessionHealth& health);

  virtual ~SessionServices() = default;
  virtual bool Enabled() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetPollPeriod(std::chrono::milliseconds period) = 0;
  // Each ended poll, after the station has taken its reading; out is the poll's result
  // when it succeeded.
  virtual void PollEnded(const TDataOUT* out) = 0;
  virtual std::string StatusText() const = 0;
  // The session's state changed. A closed link (the operator's disconnection, a lost link)
  // tells the observatory the board is offline until the next poll.
  virtual void StateChanged(SessionState state) = 0;
};

}  // namespace vesk
