#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/owner_thread.h"
#include "history/history_load.h"
#include "station/reconnection.h"
#include "station/session_health.h"
#include "station/session_queue.h"
#include "station/session_schedule.h"
#include "station/station.h"
#include "station/station_observer.h"
#include "station/station_settings.h"

namespace vesk {

class SessionServices;

// The station's whole life, written once for every face: the settings it was built from, the
// history load, the connection sequence with its log lines, the polls, the reconnection of
// a lost link, the periodic and final saves, the observatory integrations and the close.
//
// One thread owns the session, the face's (the window's, serve's loop, INDI's): every public
// method runs there, checked in debug and sanitizer builds, except Post and TryPost. Other
// threads (a poll's worker, the web page's server, an attempt) hand it jobs through its queue;
// the face's wake only wakes its thread, which then calls RunQueued. A face with a clock of
// its own (the window's timers) calls Poll, PeriodicSave and ReconnectTick itself; serve and
// the INDI driver let the session's schedule time them (Options::scheduled) and call RunDue
// when NextDue comes. Nothing here waits for a timer.
class StationSession {
 public:
  using Clock = SessionSchedule::Clock;
  // How long RunQueued runs jobs before its face's loop has its turn again.
  static constexpr std::chrono::milliseconds kJobSlice{20};

  struct Options {
    // Reconnection attempts (the port opened, the version exchanged: up to the link's read
    // time-out) run on a thread of their own and end on the session's thread through the
    // queue; off, they run in ReconnectTick (serve, INDI, whose threads may wait).
    bool attemptsOffThread = false;
    // The session's schedule times the polls, saves and attempts (RunDue), and a due one
    // stops RunQueued before the next job; off, the face's own timers do.
    bool scheduled = false;
  };

  // folder: the program folder (settings, ports/, history, log). wake: from any thread,
  // wakes the session's thread to call RunQueued (never runs a job itself).
  StationSession(std::filesystem::path folder, StationSettings settings, std::function<void()> wake,
                 StationObserver& observer, Options options);
  StationSession(std::filesystem::path folder, StationSettings settings, std::function<void()> wake,
                 StationObserver& observer);
  ~StationSession();
  StationSession(const StationSession&) = delete;
  StationSession& operator=(const StationSession&) = delete;

  // From any thread: a job for the session's thread. Post always takes it (the station's own
  // hand-overs); TryPost is a request's, refused (false) while the queue holds its limit.
  void Post(std::function<void()> job) { queue_.Post(std::move(job)); }
  bool TryPost(std::function<void()> job) { return queue_.TryPost(std::move(job)); }
  // Runs the queued jobs until none is left, or until enough answers true (a scheduled
  // session: until a poll, save or attempt is due, or kJobSlice has passed); the thread is
  // woken again for the rest. Whether jobs were left.
  bool RunQueued(const std::function<bool()>& enough = {});

  // A scheduled session: runs what is due now (the periodic save, then the poll or, while the
  // link is looked for, the attempt), and when the next thing falls due.
  void RunDue();
  Clock::time_point NextDue() const;

  Station& station() {
    thread_.Check("StationSession::station");
    return station_;
  }
  const Station& station() const {
    thread_.Check("StationSession::station");
    return station_;
  }
  const StationSettings& Settings() const { return settings_; }
  const std::filesystem::path& Folder() const { return station_.ChemExec(); }

  // The start of a face without a window, in this order: "Application opened" (before
  // anything else is read), the history loaded, the integrations started (before the
  // connection, so its first poll already reaches the observatory), the connection to the
  // settings' port. A failed connection stops the integrations and logs "Application closed":
  // false. A history that cannot be loaded raises.
  // beforeConnect runs between the integrations' start and the connection (serve's search of
  // a first run's board).
  bool Open(const LoadProgress& progress = {}, const std::function<void()>& beforeConnect = {});
  // The end of such a face: Shutdown, then "Application closed". Whether the history was
  // saved; the failure's line in failure.
  bool Close(std::string* failure = nullptr);

  // The window's start runs the same steps with its pages between them.
  static void LogOpened();
  void ApplySettings(const StationSettings& settings);
  void LoadHistory(const LoadProgress& progress = {});
  void StartIntegrations();
  // The operator changed the observatory settings (already stored): the integrations start
  // again with them; the poll period and the latest reading carry over with the next poll.
  void RestartIntegrations(const TAlpacaSettings& alpaca, const TMqttSettings& mqtt);
  // The device opened in place of the port number from the next connection on (empty: the
  // port number).
  void SetDevice(const std::string& device);
  // A first run (no settings file when the face started) whose port number names no device
  // looks for its board on every port: exactly one found becomes the device, logged "Board
  // found on <device>" and told to store for the face's settings; none or several leave the
  // port number, with the ports tried logged. Nothing when a device is set.
  void LookForTheBoardAtFirstRun(bool settingsExisted,
                                 const std::function<void(const std::string&)>& store);
  // Whether the settings enable an integration (the window then shows their status).
  bool IntegrationsEnabled() const;
  std::string IntegrationsStatusText() const;

  // The operator's connection to port comNum: counters zeroed, the port opened, the
  // version read, then the rest of the usual connection. A failure is logged as "Issue
  // with data link (FATAL ERROR) : " + its message, the port closed and ConnectFailed told;
  // returns whether the board is connected.
  bool Connect(int comNum);
  // The operator's disconnection: no more attempts, the poll in progress ended, the port
  // closed.
  void Disconnect();
  bool Connected() const { return station_.Connected(); }
  SessionState State() const { return state_; }
  // The run's polls, reconnections and saves, for the metrics.
  const SessionHealth& Health() const { return health_; }
  // The link is lost and looked for: the operator still sees a connection.
  bool Reconnecting() const { return reconnection_.Reconnecting(); }

  // An order to the board from a face (the web page, the INDI driver): refused while the link
  // is looked for ("The board does not answer; the link is being looked for") or closed ("The
  // board is not connected"), sent (each order logs its own line), then the poll that shows
  // the board's new state. Raises the refusal or the board's failure.
  void Apply(const std::function<void(Station&)>& order);

  // Starts a poll; with wait, returns once it is applied. False while one runs.
  bool Poll(bool wait, bool correctWindSpeed = false, const std::string& factorText = "");
  // The poll timer's period, for the integrations: a reading older than three periods is
  // not safe.
  void SetPollPeriod(std::chrono::milliseconds period);
  // Once per reconnection period while Reconnecting: one attempt to find the board again.
  void ReconnectTick();
  // An attempt runs on its thread, or its result waits for the session's thread.
  bool AttemptRunning() const { return attemptInFlight_; }

  // The history saved now (".back" kept); raises the failure. False when there was nothing
  // to save.
  bool SaveHistory(const LoadProgress& progress = {});
  // The periodic save: the history and then alsoSave (the window's settings), logged as
  // "Data period recording OK -- each mins " or the error; Saved told. Never raises.
  bool PeriodicSave(const std::function<void()>& alsoSave = {});

  // The history saved now, a failure logged as "The history could not be saved : " + its
  // message (that line into failure); whether it was saved.
  bool SaveLogged(std::string* failure = nullptr);
  // The desktop session ends: the history saved (logged; a failure never keeps the session
  // from ending).
  void SaveAtSessionEnd();
  // A power notification (4: suspending, 7: resumed, others only logged); saves when the
  // computer suspends or resumes, raising a failed save. True after a resume: the face
  // refreshes its charts, then calls ResumedFromHibernation.
  bool PowerNotified(int code);
  void ResumedFromHibernation();

  // The close, before the face lets go of its own parts: the poll in progress ended, the
  // integrations stopped (the observatory hears "offline"), the history saved (SaveLogged)
  // and the port closed.
  // Returns whether the history was saved; the failure's line in failure. Runs once.
  bool Shutdown(std::string* failure = nullptr);
  // The integrations alone stopped: a start that ends before the board answered.
  void StopIntegrations();
  // The last line of every run.
  static void LogClosed();

 private:
  void Present(const PollResult& result);
  // Everything after the version exchange, for the operator's connection and a restored
  // link alike; raises the first failure.
  // Whether it was a new connection (false: the same board found again).
  bool CompleteConnection(DeviceIdentity identity, bool restoring);
  void AttemptEnded(LinkProbe probe);
  // The rest of the usual connection once an attempt found the board (nothing otherwise).
  void Restore(const std::optional<DeviceIdentity>& version);
  void TakeProbe();
  // Tells the integrations and the face of a change.
  void SetState(SessionState state);
  // Waits for an attempt's thread and closes a port it opened that no one took.
  void DropAttempt();

  OwnerThread thread_;
  StationSettings settings_;
  StationObserver& observer_;
  Options options_;
  // Before the station, whose poll hand-overs it carries.
  SessionQueue queue_;
  SessionSchedule schedule_;
  Station station_;
  Reconnection reconnection_;
  // Before the services, whose metrics read it.
  SessionHealth health_;
  std::unique_ptr<SessionServices> services_;
  std::chrono::milliseconds pollPeriod_{10000};
  bool shutDown_ = false;
  SessionState state_ = SessionState::Disconnected;
  // The attempt off the session's thread. It leaves its probe in probe_ and posts a call
  // that takes it, which checks alive_ so a session gone meanwhile is never reached; the
  // probe never waits in the queue itself, so a dropped attempt never keeps the port.
  bool attemptInFlight_ = false;
  std::mutex probeMutex_;  // protects probe_
  std::optional<LinkProbe> probe_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last: it is joined before the probe it writes goes.
  std::jthread attempt_;
};

}  // namespace vesk
