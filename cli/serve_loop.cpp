#include "cli/serve_loop.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <string>

#include "cli/cli_command.h"
#include "cli/serve_output.h"
#include "cli/serve_wait.h"
#include "common/datetime.h"
#include "common/event_log.h"
#include "settings/settings_file.h"
#include "station/poll_result.h"

namespace vesk::cli {

ServeLoop::ServeLoop(const ServeOptions& options, ServeWait& wait, std::ostream& out,
                     std::ostream& err)
    : options_(options),
      out_(out),
      err_(err),
      wait_(wait),
      // Every poll and attempt waits on this thread, timed by the session's schedule; the web
      // page's jobs wake the wait.
      session_(options.folder, options.settings, [&wait] { wait.Wake(); }, *this,
               {.attemptsOffThread = false, .scheduled = true}) {}

int ServeLoop::Run() {
  session_.SetPollPeriod(std::chrono::ceil<std::chrono::milliseconds>(options_.period));
  const auto lookForTheBoard = [this] {
    if (options_.firstRun) {
      session_.LookForTheBoardAtFirstRun(false, [this](const std::string& device) {
        TSettingsFile(options_.folder).WriteComDevice(device);
      });
    }
  };
  if (!session_.Open({}, lookForTheBoard)) {
    return kExitFailure;
  }
  notify_.Ready();
  try {
    for (;;) {
      ServeWait::Clock::time_point until = session_.NextDue();
      if (const auto ping = notify_.NextPing()) {
        until = std::min(until, *ping);
      }
      ServeWait::Woken woken = wait_.Wait(until);
      if (woken.kind == ServeWait::Woken::Stop) {
        return Stop("Stopped by " + woken.stop);
      }
      // What is due first, then the queued jobs until something is due again.
      session_.RunDue();
      session_.RunQueued();
      // Only a loop that came round tells the watchdog: a poll stuck on this thread, or a dead
      // lock, leaves it silent and the service manager restarts serve.
      notify_.PingIfDue(ServeWait::Clock::now());
    }
  } catch (const std::exception& e) {
    // Whatever went wrong, the readings taken so far are saved before the end.
    PrintError(std::string("vesk-cli serve: ") + e.what());
    Stop(e.what());
    return kExitFailure;
  }
}

void ServeLoop::PrintError(const std::string& text) {
  std::lock_guard lock(errMutex_);
  err_ << text << "\n" << std::flush;
}

void ServeLoop::ConnectFailed(const std::string& text) {
  PrintError(text);
}

void ServeLoop::PollApplied(const PollResult& result) {
  ++polls_;
  const bool succeeded = result.Succeeded();
  const Station& station = session_.station();
  // A reading is printed with the date its history record holds.
  const TDateTime when =
      succeeded && !station.Datas().empty() ? station.Datas().back().Date : Now();
  out_ << (options_.json ? ServePollJson(polls_, when, result)
                         : ServePollText(polls_, when, station.Identity(), result))
       << std::flush;
}

void ServeLoop::LogTrouble(const std::string& text, bool /*failing*/) {
  // From whichever thread wrote the line.
  PrintError("vesk-cli serve: " + text);
}

int ServeLoop::Stop(const std::string& why) {
  WriteLog(why);
  notify_.Stopping();
  std::string failure;
  const bool saved = session_.Close(&failure);
  if (!saved) {
    PrintError("vesk-cli serve: " + failure);
  }
  return saved ? kExitOk : kExitFailure;
}

}  // namespace vesk::cli
