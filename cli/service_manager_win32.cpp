/*
 * Drives the Windows service control manager for VeskServe. Each public call opens the manager,
 * then the service with only the access it needs, and Handle closes both on return. Failures go
 * through Fail, which turns the system error into an Exception with a readable reason. Start and
 * Stop send their request, then poll the status with WaitWhile until the service leaves the
 * pending state or stops progressing, and report it through OutcomeOf.
 */
#include "cli/service_manager_win32.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "cli/service_host.h"
#include "common/exceptions.h"

namespace vesk::cli::service_manager {
namespace {

// Owns one manager or service handle and closes it once. It is move-only, so only the final owner
// of a returned handle closes it.
class Handle {
 public:
  explicit Handle(SC_HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) {
      CloseServiceHandle(handle_);
    }
  }
  // The moved-from object is left holding nullptr, so its destructor skips the close.
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SC_HANDLE get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

// Always throws. The default reads GetLastError at the call site, so it must come right after the
// failing call; callers pass a code whenever another call may have replaced the last error.
[[noreturn]] void Fail(const std::string& what, DWORD error = GetLastError()) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      throw Exception(what + ": access denied, this needs an administrator's console");
    case ERROR_SERVICE_DOES_NOT_EXIST:
      throw Exception(what + ": VeskServe is not installed");
    case ERROR_SERVICE_EXISTS:
      throw Exception(what +
                      ": VeskServe is already installed (vesk-cli service uninstall "
                      "removes it)");
    case ERROR_SERVICE_MARKED_FOR_DELETE:
      throw Exception(what + ": VeskServe is being removed; try again once it has stopped");
    default:
      throw Exception(what + ": system error " + std::to_string(error));
  }
}

Handle Manager(DWORD access) {
  Handle manager(OpenSCManagerW(nullptr, nullptr, access));
  if (manager.get() == nullptr) {
    Fail("Cannot open the service manager");
  }
  return manager;
}

// nullptr when not installed.
SC_HANDLE OpenService(const Handle& manager, DWORD access, const std::string& what) {
  SC_HANDLE service = OpenServiceW(manager.get(), kServiceName, access);
  // Only a missing service yields nullptr; any other error, such as access denied, throws.
  if (service == nullptr && GetLastError() != ERROR_SERVICE_DOES_NOT_EXIST) {
    Fail(what);
  }
  return service;
}

Handle Service(DWORD access, const std::string& what) {
  const Handle manager = Manager(SC_MANAGER_CONNECT);
  Handle service(OpenService(manager, access, what));
  if (service.get() == nullptr) {
    // The code is given explicitly because it is known here, whatever the last error now holds.
    Fail(what, ERROR_SERVICE_DOES_NOT_EXIST);
  }
  return service;
}

SERVICE_STATUS_PROCESS Query(const Handle& service) {
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                            sizeof status, &needed)) {
    Fail("Cannot read the state of VeskServe");
  }
  return status;
}

std::string StateName(DWORD state) {
  switch (state) {
    case SERVICE_RUNNING:
      return "running";
    case SERVICE_STOPPED:
      return "stopped";
    case SERVICE_START_PENDING:
      return "start pending";
    case SERVICE_STOP_PENDING:
      return "stop pending";
    case SERVICE_PAUSED:
      return "paused";
    default:
      return "state " + std::to_string(state);
  }
}

// For a stopped service, the exit code is the service-specific code when the Win32 code is
// ERROR_SERVICE_SPECIFIC_ERROR, and the Win32 code otherwise. For example,
// ERROR_SERVICE_SPECIFIC_ERROR with a service-specific code of 2 gives 2. In every other state it
// stays 0.
Outcome OutcomeOf(const SERVICE_STATUS_PROCESS& status) {
  Outcome outcome{StateName(status.dwCurrentState), 0};
  if (status.dwCurrentState == SERVICE_STOPPED) {
    outcome.exitCode = status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                           ? static_cast<int>(status.dwServiceSpecificExitCode)
                           : static_cast<int>(status.dwWin32ExitCode);
  }
  return outcome;
}

// Waits while the service stays in `pending`, as long as its checkpoint moves within its
// wait hint (the manager's own rule for a service that still works).
SERVICE_STATUS_PROCESS WaitWhile(const Handle& service, DWORD pending) {
  using Clock = std::chrono::steady_clock;
  SERVICE_STATUS_PROCESS status = Query(service);
  DWORD checkpoint = status.dwCheckPoint;
  Clock::time_point moved = Clock::now();
  // Returns the last status read, which may still be pending when progress stalled; callers report
  // that state as it is.
  while (status.dwCurrentState == pending) {
    // The hint is floored at 5 s, so a service reporting a hint of 0 still gets 5 s without
    // checkpoint movement before the wait gives up.
    const auto hint = std::chrono::milliseconds(std::max<DWORD>(status.dwWaitHint, 5000));
    if (Clock::now() - moved > hint) {
      break;
    }
    // The manager tells nothing by itself: it is asked, a tenth of the hint apart.
    std::this_thread::sleep_for(
        std::clamp(hint / 10, std::chrono::milliseconds(100), std::chrono::milliseconds(1000)));
    status = Query(service);
    // Any checkpoint change restarts the timer, so a save that keeps advancing its checkpoint is
    // waited on for as long as it lasts.
    if (status.dwCheckPoint != checkpoint) {
      checkpoint = status.dwCheckPoint;
      moved = Clock::now();
    }
  }
  return status;
}

void SetDescription(const Handle& service) {
  // The text is a writable array because SERVICE_DESCRIPTIONW holds a non-const pointer.
  wchar_t text[] =
      L"The all-sky camera's environmental control board without a window (vesk-cli serve): "
      L"polls it, keeps its history, serves the web page and the Alpaca devices.";
  SERVICE_DESCRIPTIONW description{text};
  if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_DESCRIPTION, &description)) {
    Fail("Cannot describe VeskServe");
  }
}

// A start that fails (a board missing) is tried again, as systemd's Restart= does. Returns
// the system's error, NO_ERROR when set.
DWORD SetRestart(const Handle& service) {
  SC_ACTION restart[3] = {
      {SC_ACTION_RESTART, 30000}, {SC_ACTION_RESTART, 30000}, {SC_ACTION_RESTART, 30000}};
  SERVICE_FAILURE_ACTIONSW actions{};
  // dwResetPeriod is in seconds, so the failure count resets after a day without failures.
  actions.dwResetPeriod = 24 * 3600;
  actions.cActions = 3;
  actions.lpsaActions = restart;
  // An exit code other than 0 counts as a failure, not only a crash.
  SERVICE_FAILURE_ACTIONS_FLAG onExitCode{TRUE};
  // The second call is made only when the first succeeds, and the error returned is that of
  // whichever call failed.
  return ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, &actions) &&
                 ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS_FLAG,
                                       &onExitCode)
             ? NO_ERROR
             : GetLastError();
}

}  // namespace

bool Install(const std::wstring& commandLine) {
  const Handle manager = Manager(SC_MANAGER_CREATE_SERVICE);
  // No account name is given, so the service runs under the default LocalSystem account. Its
  // process hosts only this service.
  const Handle service(CreateServiceW(manager.get(), kServiceName, L"Vesk station",
                                      SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                      SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, commandLine.c_str(),
                                      nullptr, nullptr, nullptr, nullptr, nullptr));
  if (service.get() == nullptr) {
    Fail("Cannot install VeskServe");
  }
  SetDescription(service);
  const DWORD restart = SetRestart(service);
  if (restart == ERROR_INVALID_LEVEL) {
    // A service manager that does not know these (Wine's): the service runs, only a failed
    // start is not tried again.
    return false;
  }
  if (restart != NO_ERROR) {
    // Half a service is worse than none.
    DeleteService(service.get());
    // The code is passed explicitly because DeleteService may have changed the last error.
    Fail("Cannot set VeskServe to start again after a failure", restart);
  }
  return true;
}

void Uninstall() {
  const Handle service =
      Service(SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE, "Cannot remove VeskServe");
  // A stop is sent only when the service is not already stopped. Its result is not checked, and
  // the delete follows whatever state the wait ends in.
  if (Query(service).dwCurrentState != SERVICE_STOPPED) {
    SERVICE_STATUS ignored{};
    ControlService(service.get(), SERVICE_CONTROL_STOP, &ignored);
    WaitWhile(service, SERVICE_STOP_PENDING);
  }
  if (!DeleteService(service.get())) {
    Fail("Cannot remove VeskServe");
  }
}

std::optional<std::string> State() {
  const Handle manager = Manager(SC_MANAGER_CONNECT);
  // Calls OpenService directly rather than Service, so a missing service gives nullopt instead of
  // an error.
  const Handle service(OpenService(manager, SERVICE_QUERY_STATUS, "Cannot read VeskServe"));
  if (service.get() == nullptr) {
    return std::nullopt;
  }
  return StateName(Query(service).dwCurrentState);
}

Outcome Start() {
  const Handle service = Service(SERVICE_START | SERVICE_QUERY_STATUS, "Cannot start VeskServe");
  // An already running service counts as started, and the wait below then returns at once.
  if (!StartServiceW(service.get(), 0, nullptr) &&
      GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
    Fail("Cannot start VeskServe");
  }
  // A start that fails early ends as stopped, carrying the exit code that the caller's report
  // checks.
  return OutcomeOf(WaitWhile(service, SERVICE_START_PENDING));
}

Outcome Stop() {
  const Handle service = Service(SERVICE_STOP | SERVICE_QUERY_STATUS, "Cannot stop VeskServe");
  SERVICE_STATUS ignored{};
  // Stopped already, or its stop pending: what follows is the same wait.
  if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &ignored) &&
      GetLastError() != ERROR_SERVICE_NOT_ACTIVE &&
      GetLastError() != ERROR_SERVICE_CANNOT_ACCEPT_CTRL) {
    Fail("Cannot stop VeskServe");
  }
  // The wait takes place even when the service was already stopped, and then it returns at once.
  return OutcomeOf(WaitWhile(service, SERVICE_STOP_PENDING));
}

}  // namespace vesk::cli::service_manager
