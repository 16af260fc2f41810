/*
 * Keeps one SERVICE_STATUS under mutex_ and passes it to the report callback at each change. A
 * thread wakes each second and, while a pending state has set a wait hint, raises the checkpoint
 * and reports again. Running follows only a start pending, and a stop pending is set once, never
 * after stopped.
 */
#include "cli/service_status_win32.h"

#include <chrono>

namespace vesk::cli {

ServiceStatus::ServiceStatus(Report report)
    : report_(std::move(report)), ticker_([this](std::stop_token stop) { Tick(stop); }) {
  status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status_.dwCurrentState = SERVICE_STOPPED;
}

ServiceStatus::~ServiceStatus() {
  ticker_.request_stop();
  // The ticker is joined before report_ and status_ are destroyed, since it reads both under the
  // lock.
  ticker_.join();
}

void ServiceStatus::StartPending() {
  std::lock_guard lock(mutex_);
  Set(SERVICE_START_PENDING);
}

void ServiceStatus::Running() {
  std::lock_guard lock(mutex_);
  if (status_.dwCurrentState == SERVICE_START_PENDING) {
    Set(SERVICE_RUNNING);
  }
}

void ServiceStatus::StopPending() {
  std::lock_guard lock(mutex_);
  if (status_.dwCurrentState != SERVICE_STOP_PENDING && status_.dwCurrentState != SERVICE_STOPPED) {
    Set(SERVICE_STOP_PENDING);
  }
}

void ServiceStatus::Stopped(int exitCode) {
  std::lock_guard lock(mutex_);
  // A nonzero exit code such as 3 is reported as ERROR_SERVICE_SPECIFIC_ERROR, with 3 as the
  // service-specific code.
  status_.dwWin32ExitCode = exitCode == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
  status_.dwServiceSpecificExitCode = static_cast<DWORD>(exitCode);
  Set(SERVICE_STOPPED);
}

void ServiceStatus::Repeat() {
  std::lock_guard lock(mutex_);
  report_(status_);
}

DWORD ServiceStatus::State() const {
  std::lock_guard lock(mutex_);
  return status_.dwCurrentState;
}

void ServiceStatus::Set(DWORD state) {
  status_.dwCurrentState = state;
  const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
  status_.dwCheckPoint = pending ? 1 : 0;
  status_.dwWaitHint = pending ? kWaitHintMs : 0;
  // A stop is taken while the start is pending too: the start then ends in the save.
  status_.dwControlsAccepted =
      state == SERVICE_START_PENDING || state == SERVICE_RUNNING ? kAccepted : 0;
  report_(status_);
}

void ServiceStatus::Tick(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate never holds, so the wait ends only on the one-second timeout or a stop
    // request, with the lock held again.
    ticked_.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
    if (stop.stop_requested()) {
      return;
    }
    if (status_.dwWaitHint != 0) {
      ++status_.dwCheckPoint;
      report_(status_);
    }
  }
}

}  // namespace vesk::cli
