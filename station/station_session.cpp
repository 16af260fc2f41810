/*
 * Runs one station's session on its owner thread. Construction wires the station's job hand-overs
 * into the queue and its finished polls into Present. Connect and Restore share CompleteConnection
 * for everything after the version exchange. Every poll result flows through Present to the
 * integrations, the observer and the reconnection tracker, which may declare the link lost; the
 * schedule then yields attempts instead of polls until Restore succeeds. Attempts run inline or on
 * attempt_, whose probe returns through probeMutex_ and a posted TakeProbe guarded by alive_.
 * Shutdown and the destructor stop the integration threads and the running poll before the station
 * and session they use.
 */
#include "station/station_session.h"

#include <exception>
#include <utility>

#include "common/event_log.h"
#include "common/exceptions.h"
#include "station/first_run_board.h"
#include "station/session_services.h"

namespace vesk {

namespace {

// Converts fractional seconds from the settings to the schedule clock's duration, truncating
// toward zero at the clock's tick; 900.0 becomes 900 s.
SessionSchedule::Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<SessionSchedule::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace

StationSession::StationSession(std::filesystem::path folder, StationSettings settings,
                               std::function<void()> wake, StationObserver& observer)
    : StationSession(std::move(folder), std::move(settings), std::move(wake), observer, Options{}) {
}

// The initializers follow the header's member order: queue_ exists before station_, whose
// hand-over lambda posts into it, and station_ exists before reconnection_, which is built from
// it.
StationSession::StationSession(std::filesystem::path folder, StationSettings settings,
                               std::function<void()> wake, StationObserver& observer,
                               Options options)
    : settings_(std::move(settings)),
      observer_(observer),
      options_(options),
      queue_(std::move(wake)),
      station_(std::move(folder),
               [this](std::function<void()> job) { queue_.Post(std::move(job)); }),
      reconnection_(station_) {
  // Present has no thread check of its own; it runs wherever the station calls its presenter.
  station_.SetPollPresenter([this](const PollResult& result) { Present(result); });
  // The initial settings take the same path as a later change: schedule periods, humidity, device
  // and auto-reconnect.
  ApplySettings(settings_);
  // Log trouble reaches the observer from here on, until the destructor clears the listener as its
  // first step.
  SetLogTroubleListener(
      [this](const std::string& text, bool failing) { observer_.LogTrouble(text, failing); });
}

StationSession::~StationSession() {
  SetLogTroubleListener(nullptr);
  // Joins a running attempt thread so it cannot post into, or write the probe of, a session being
  // destroyed.
  DropAttempt();
  // The integrations' threads end before the station they read from.
  StopIntegrations();
  services_.reset();
  // The poll in progress ends before the session it reports to.
  try {
    station_.WaitForPoll();
  } catch (...) {
  }
  // Cleared last, so no later poll result can call Present on this dying session.
  station_.SetPollPresenter({});
}

bool StationSession::RunQueued(const std::function<bool()>& enough) {
  thread_.Check("StationSession::RunQueued");
  // A caller's own stop test, or an unscheduled session, drains the queue plainly; only a
  // scheduled session with no test gets the time slice.
  if (enough || !options_.scheduled) {
    return queue_.RunQueued(enough);
  }
  // A due poll or save goes first, whatever keeps arriving; and after a slice the face's loop
  // has its turn (a stop signal, INDI's own messages) before the rest.
  const auto sliceEnd = Clock::now() + kJobSlice;
  // With jobs arriving faster than they run, the test turns true after 20 ms, or as soon as a
  // save, poll or attempt is due, and the rest waits for the next wake.
  return queue_.RunQueued([this, sliceEnd] {
    const auto now = Clock::now();
    return now >= sliceEnd ||
           schedule_.WhatIsDue(now, Reconnecting()) != SessionSchedule::Due::Nothing;
  });
}

void StationSession::RunDue() {
  thread_.Check("StationSession::RunDue");
  using Due = SessionSchedule::Due;
  // A save, then the poll or attempt due with it; each moves its own time on, so this ends.
  for (int turn = 0; turn < 3; ++turn) {
    const auto now = Clock::now();
    // Reconnecting() makes the schedule offer attempts while the link is lost, and polls
    // otherwise.
    switch (schedule_.WhatIsDue(now, Reconnecting())) {
      case Due::Nothing:
        return;
      case Due::Save:
        // The time is recorded before the work, so the same save is not due again on the next
        // turn.
        schedule_.Saved(now);
        PeriodicSave();
        break;
      case Due::Attempt:
        schedule_.Attempted(now);
        ReconnectTick();
        break;
      case Due::Poll:
        schedule_.PollStarted();
        Poll(true);
        // The end is stamped after Poll(true) returned, that is once the waited poll was applied.
        schedule_.PollEnded(Clock::now());
        break;
    }
  }
}

StationSession::Clock::time_point StationSession::NextDue() const {
  thread_.Check("StationSession::NextDue");
  return schedule_.NextDue(Reconnecting());
}

bool StationSession::Open(const LoadProgress& progress,
                          const std::function<void()>& beforeConnect) {
  thread_.Check("StationSession::Open");
  LogOpened();
  LoadHistory(progress);
  StartIntegrations();
  if (beforeConnect) {
    beforeConnect();
  }
  // Connect has already logged and reported its failure; here the run is only closed.
  if (!Connect(settings_.comNum)) {
    StopIntegrations();
    LogClosed();
    return false;
  }
  return true;
}

bool StationSession::Close(std::string* failure) {
  thread_.Check("StationSession::Close");
  // Shutdown does its work once; Close still writes the closing line on every call.
  const bool saved = Shutdown(failure);
  LogClosed();
  return saved;
}

void StationSession::LogOpened() {
  WriteLog("Application opened");
}

void StationSession::LogClosed() {
  WriteLog("Application closed\r\n");
}

void StationSession::ApplySettings(const StationSettings& settings) {
  thread_.Check("StationSession::ApplySettings");
  settings_ = settings;
  // Only the save and reconnect periods come from the settings; the poll period already in the
  // schedule is kept, set by SetPollPeriod.
  SessionSchedule::Periods periods = schedule_.periods();
  periods.save = Seconds(settings_.savePeriod);
  periods.reconnect = Seconds(settings_.reconnectPeriod);
  schedule_.SetPeriods(periods);
  station_.SetHumidity(settings_.humidity);
  station_.SetDevice(settings_.device);
  reconnection_.SetEnabled(settings_.autoReconnect);
}

void StationSession::LoadHistory(const LoadProgress& progress) {
  thread_.Check("StationSession::LoadHistory");
  station_.LoadHistoryAtStart(progress);
}

void StationSession::StartIntegrations() {
  thread_.Check("StationSession::StartIntegrations");
  // Does nothing while services exist; RestartIntegrations resets them first so a new set is
  // built.
  if (services_) {
    return;
  }
  // Make's result is tested, so it may be null; then the integration methods do nothing. The
  // services' orders go through Apply, with its refusals and its poll.
  services_ = SessionServices::Make(
      settings_, [](const std::string& line) { WriteLog(line); },
      [this](const std::string& text) { observer_.IntegrationsStatus(text); }, station_, queue_,
      [this](const std::function<void(Station&)>& order) { Apply(order); }, health_);
  if (services_) {
    // The poll period is handed over before Start, so the services know it from the first reading.
    services_->SetPollPeriod(pollPeriod_);
    services_->Start();
  }
}

void StationSession::RestartIntegrations(const TAlpacaSettings& alpaca, const TMqttSettings& mqtt) {
  thread_.Check("StationSession::RestartIntegrations");
  // The old servers end (the observatory hears "offline") before the new ones take the port.
  StopIntegrations();
  // Reset so that StartIntegrations builds new services from the new settings.
  services_.reset();
  settings_.alpaca = alpaca;
  settings_.mqtt = mqtt;
  StartIntegrations();
}

void StationSession::SetDevice(const std::string& device) {
  thread_.Check("StationSession::SetDevice");
  settings_.device = device;
  station_.SetDevice(device);
}

void StationSession::LookForTheBoardAtFirstRun(
    bool settingsExisted, const std::function<void(const std::string&)>& store) {
  thread_.Check("StationSession::LookForTheBoardAtFirstRun");
  // The search is skipped when a settings file existed, a device is set, or PortNumberMissing does
  // not report the port number as missing.
  if (settingsExisted || !settings_.device.empty() ||
      !PortNumberMissing(Folder(), settings_.comNum)) {
    return;
  }
  const FirstRunSearch search = LookForTheBoard(Folder());
  if (search.device) {
    WriteLog("Board found on " + *search.device);
    SetDevice(*search.device);
    if (store) {
      store(*search.device);
    }
    return;
  }
  std::string tried;
  for (const std::string& port : search.tried) {
    // Joins the tried ports with ", ", so {"COM1", "COM4"} logs "COM1, COM4".
    tried += (tried.empty() ? "" : ", ") + port;
  }
  // More than one board logs the "Several boards" line; any other count logs "No board found", and
  // an empty list logs "no serial port".
  WriteLog((search.boards > 1 ? "Several boards found, none taken -> " : "No board found on -> ") +
           (tried.empty() ? std::string("no serial port") : tried));
}

bool StationSession::IntegrationsEnabled() const {
  return services_ && services_->Enabled();
}

std::string StationSession::IntegrationsStatusText() const {
  return services_ ? services_->StatusText() : std::string();
}

void StationSession::StopIntegrations() {
  thread_.Check("StationSession::StopIntegrations");
  if (services_) {
    services_->Stop();
  }
}

void StationSession::SetPollPeriod(std::chrono::milliseconds period) {
  thread_.Check("StationSession::SetPollPeriod");
  // Kept so that services built later by StartIntegrations receive it.
  pollPeriod_ = period;
  schedule_.SetPollPeriod(period);
  if (services_) {
    services_->SetPollPeriod(period);
  }
}

bool StationSession::Connect(int comNum) {
  thread_.Check("StationSession::Connect");
  // A pending background attempt is joined and its probe dropped before the port is opened again.
  DropAttempt();
  station_.BeginConnection();
  SetState(SessionState::Connecting);
  try {
    station_.OpenLink(comNum);
    // Reconnection tracking stops only once the port opened; a failed open leaves it as it was.
    reconnection_.Stop();
    CompleteConnection(station_.ReadVersion(), false);
    // Watching starts after the whole connection succeeded, so losses are counted only from a
    // connected board.
    reconnection_.Watch(comNum);
    schedule_.Connected(Clock::now());
    SetState(SessionState::Connected);
    observer_.Connected(true);
    return true;
  } catch (const std::exception& e) {
    // Any failure from opening, the version read or CompleteConnection ends here with the fatal
    // prefix.
    const std::string text = std::string(kDataLinkFatal) + e.what();
    WriteLog(text);
    station_.ConnectionFailed();
    SetState(SessionState::Disconnected);
    observer_.ConnectFailed(text);
    return false;
  }
}

bool StationSession::CompleteConnection(DeviceIdentity identity, bool restoring) {
  observer_.VersionRead(identity, restoring);
  WriteLog("Startup -> " + identity.VersionText());
  // Only typed identities have a model and a serial-number read; older firmware skips them.
  if (identity.typed) {
    WriteLog("Firmware > 2.0");
    station_.ReadModel(identity);
    WriteLog("Camera Type : " + std::to_string(identity.TypeCam));
    observer_.ModelRead(identity);
    if (identity.hasSerialNumber) {
      observer_.SerialNumberRead(station_.ReadSerialNumber());
    }
    WriteLog("Setup Done");
  }
  // An operator's connection is always new; a restored one is new only when
  // reconnection_.Identified() says so.
  const bool newConnection = !restoring || reconnection_.Identified();
  observer_.Identified(newConnection, restoring);
  // The setup read and the first waited poll fail as one startup error, which Connect logs as
  // fatal and Restore hands to RestoreFailed.
  try {
    station_.GetCurrentSetup();
    Poll(true);
  } catch (const std::exception& e) {
    throw Exception(std::string("Error : voltage read error on startup -> ") + e.what());
  }
  station_.ConnectionDone();
  return newConnection;
}

void StationSession::Disconnect() {
  thread_.Check("StationSession::Disconnect");
  DropAttempt();
  reconnection_.Stop();
  station_.Disconnect();
  SetState(SessionState::Disconnected);
}

void StationSession::SetState(SessionState state) {
  // A repeated state notifies nobody.
  if (state == state_) {
    return;
  }
  state_ = state;
  if (services_) {
    services_->StateChanged(state);
  }
  observer_.StateChanged(state);
}

void StationSession::Apply(const std::function<void(Station&)>& order) {
  thread_.Check("StationSession::Apply");
  // Checked before Connected(), so a lost link gets its own refusal.
  if (Reconnecting()) {
    throw Exception("The board does not answer; the link is being looked for");
  }
  if (!station_.Connected()) {
    throw Exception("The board is not connected");
  }
  // An order that raises skips the poll; the exception reaches the caller.
  order(station_);
  // The board's new state, as every face shows it after an order.
  Poll(true);
}

bool StationSession::Poll(bool wait, bool correctWindSpeed, const std::string& factorText) {
  thread_.Check("StationSession::Poll");
  return station_.PollDevice(wait, correctWindSpeed, factorText);
}

void StationSession::Present(const PollResult& result) {
  const bool succeeded = result.Succeeded();
  ++health_.polls;
  if (!succeeded) {
    ++health_.pollFailures;
  }
  // First: a presentation that fails must not keep the reading from the observatory.
  if (services_) {
    services_->PollEnded(succeeded ? &result.data : nullptr);
  }
  try {
    observer_.PollApplied(result);
  } catch (const std::exception& e) {
    // The reading is kept and on the disk; the link's state still counts.
    WriteLog(std::string("Exception, Error -> ") + e.what());
  }
  // True once the reconnection decides the link is lost; from then the schedule offers attempts
  // instead of polls.
  if (reconnection_.PollEnded(succeeded)) {
    SetState(SessionState::Reconnecting);
    schedule_.LinkLost(Clock::now());
    observer_.LinkLost();
  }
}

void StationSession::ReconnectTick() {
  thread_.Check("StationSession::ReconnectTick");
  // Nothing while the link is not lost, or while an attempt's result is still pending.
  if (!reconnection_.Lost() || attemptInFlight_) {
    return;
  }
  if (!options_.attemptsOffThread) {
    // Inline: the attempt blocks this thread up to the link's read time-out.
    Restore(reconnection_.Attempt());
    return;
  }
  // The previous thread has already posted its result, so this join is short.
  DropAttempt();
  attemptInFlight_ = true;
  std::weak_ptr<bool> alive = alive_;
  // The folder, port number and device are captured as copies, so the thread reads no session
  // member except probe_ and queue_.
  attempt_ = std::jthread([this, alive, folder = station_.ChemExec(),
                           comNum = reconnection_.ComNum(), device = station_.Device()] {
    LinkProbe probe = Station::ProbeLink(folder, comNum, device);
    {
      std::lock_guard lock(probeMutex_);
      // The probe waits here, not inside the posted job, so DropAttempt can discard it.
      probe_ = std::move(probe);
    }
    queue_.Post([this, alive] {
      // alive_ dies with the session, so a job run after that touches nothing.
      if (alive.lock()) {
        TakeProbe();
      }
    });
  });
}

void StationSession::TakeProbe() {
  std::optional<LinkProbe> probe;
  {
    std::lock_guard lock(probeMutex_);
    // After DropAttempt the slot is empty: nothing is restored, but the attempt no longer counts
    // as in flight.
    probe.swap(probe_);
  }
  attemptInFlight_ = false;
  if (probe) {
    AttemptEnded(std::move(*probe));
  }
}

void StationSession::DropAttempt() {
  // Joined before the reset, so the thread cannot store a probe after it.
  if (attempt_.joinable()) {
    attempt_.join();
  }
  std::lock_guard lock(probeMutex_);
  probe_.reset();
  attemptInFlight_ = false;
}

void StationSession::AttemptEnded(LinkProbe probe) {
  Restore(reconnection_.AttemptEnded(std::move(probe)));
}

void StationSession::Restore(const std::optional<DeviceIdentity>& version) {
  // An empty identity means the attempt did not find the board.
  if (!version) {
    return;
  }
  bool newConnection = false;
  try {
    newConnection = CompleteConnection(*version, true);
  } catch (const std::exception& e) {
    // A failure after the board answered goes back to the reconnection; the state and counters
    // stay as they were.
    reconnection_.RestoreFailed(e.what());
    return;
  }
  ++health_.reconnections;
  // Watching resumes on the same port number the attempt used.
  reconnection_.Watch(reconnection_.ComNum());
  schedule_.Connected(Clock::now());
  SetState(SessionState::Connected);
  observer_.Connected(newConnection);
}

bool StationSession::SaveHistory(const LoadProgress& progress) {
  thread_.Check("StationSession::SaveHistory");
  try {
    const bool written = station_.SaveHistory(progress);
    // A save with nothing to write is not counted; a raised failure is counted and rethrown.
    health_.saves += written ? 1 : 0;
    return written;
  } catch (...) {
    ++health_.saveFailures;
    throw;
  }
}

bool StationSession::PeriodicSave(const std::function<void()>& alsoSave) {
  thread_.Check("StationSession::PeriodicSave");
  bool succeeded = true;
  try {
    // alsoSave is skipped when the history save raises.
    SaveHistory();
    if (alsoSave) {
      alsoSave();
    }
    WriteLog("Data period recording OK -- each mins ");
  } catch (const std::exception& e) {
    WriteLog(std::string("Error during periodic data recording : \"") + e.what() + "\"");
    succeeded = false;
  }
  observer_.Saved(succeeded);
  return succeeded;
}

bool StationSession::SaveLogged(std::string* failure) {
  thread_.Check("StationSession::SaveLogged");
  try {
    SaveHistory();
    return true;
  } catch (const std::exception& e) {
    const std::string text = std::string("The history could not be saved : ") + e.what();
    WriteLog(text);
    // The caller gets the same line the log got.
    if (failure != nullptr) {
      *failure = text;
    }
    return false;
  }
}

void StationSession::SaveAtSessionEnd() {
  thread_.Check("StationSession::SaveAtSessionEnd");
  WriteLog("Windows is asking applications to close !");
  // A save that fails (a full disk) must not keep the session from ending.
  try {
    // Only std::exception is caught here.
    if (SaveHistory()) {
      WriteLog("Data saved !");
    }
  } catch (const std::exception& e) {
    WriteLog(std::string("Exception, Error -> ") + e.what());
  }
}

bool StationSession::PowerNotified(int code) {
  thread_.Check("StationSession::PowerNotified");
  WriteLog("WMPowerBroadcast, Message Wparam-> " + std::to_string(code));
  // Only code 4 and code 7 save, and a failed save raises from either; code 7 is the only one
  // returning true.
  switch (code) {
    case 0:
      WriteLog("PBT_APMQUERYSUSPEND");
      return false;
    case 4:
      WriteLog("PBT_APMSUSPEND");
      if (SaveHistory()) {
        WriteLog("Hibernation request -> save DATA !");
      }
      WriteLog("");
      return false;
    case 7:
      WriteLog("Restart from hibernation");
      SaveHistory();
      return true;
    case 10:
      WriteLog("PBT_APMPOWERSTATUSCHANGE");
      return false;
    case 18:
      WriteLog("PBT_APMRESUMEAUTOMATIC");
      return false;
    case 32787:
      WriteLog("PBT_POWERSETTINGCHANGE");
      return false;
    default:
      return false;
  }
}

void StationSession::ResumedFromHibernation() {
  thread_.Check("StationSession::ResumedFromHibernation");
  WriteLog("Restart from hibernation processus is completed...");
}

bool StationSession::Shutdown(std::string* failure) {
  thread_.Check("StationSession::Shutdown");
  if (shutDown_) {
    return true;
  }
  shutDown_ = true;
  // The schedule stops first, so nothing new falls due during the close.
  schedule_.Stop();
  SetState(SessionState::Closing);
  DropAttempt();
  reconnection_.Stop();
  // A poll still running ends and is applied first, so its reading is saved with the rest
  // and the port never closes under it.
  try {
    station_.WaitForPoll();
  } catch (...) {
    // Its presentation failed; the history and the link still matter.
  }
  // Before the station: the observatory hears "offline" and no server outlives the run.
  StopIntegrations();
  // The port is closed whether or not the save worked.
  const bool saved = SaveLogged(failure);
  try {
    station_.Disconnect();
  } catch (...) {
    // The port goes with the process.
  }
  return saved;
}

}  // namespace vesk
