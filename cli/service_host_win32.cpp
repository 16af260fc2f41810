#include <windows.h>
// After windows.h.
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/service_control_win32.h"
#include "cli/service_host.h"
#include "cli/service_status_win32.h"
#include "common/event_log.h"
#include "common/exceptions.h"

namespace vesk::cli {
namespace {

// One service per process: the manager calls ServiceMain and the handler with no context of
// ours but the handler's, and may call the handler until the process ends, so what they share
// lives as long as the process.
struct Host {
  // Set on the service's thread; a control may come before the registration has returned.
  std::atomic<SERVICE_STATUS_HANDLE> handle = nullptr;
  ServiceStatus status{[this](const SERVICE_STATUS& s) {
    if (const SERVICE_STATUS_HANDLE h = handle) {
      SetServiceStatus(h, const_cast<SERVICE_STATUS*>(&s));
    }
  }};
  ServiceControl control{status, &ServeWait::StopByServiceManager};
  const std::function<int(ServeWait::StopFrom)>* serve = nullptr;
  int exitCode = kExitFailure;
};

Host& TheHost() {
  static Host host;
  return host;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  Host& host = TheHost();
  host.handle = RegisterServiceCtrlHandlerExW(kServiceName, ServiceHandler, &host.control);
  if (host.handle == nullptr) {
    return;
  }
  host.status.StartPending();
  int code = kExitFailure;
  try {
    code = (*host.serve)(ServeWait::StopFrom::ServiceManager);
  } catch (const std::exception& e) {
    // No console: the log is where the failure is read.
    WriteLog(std::string("vesk-cli serve: ") + e.what());
  } catch (...) {
    WriteLog("vesk-cli serve: an unknown failure ended the service");
  }
  host.exitCode = code;
  host.status.Stopped(code);
}

// The service manager (services.exe) starts a service's process itself. Asked first, because
// the dispatcher only gives up on a process the manager did not start after a wait (Wine's:
// 10 s); Microsoft's own hosting library tells a service the same way.
bool StartedByServiceManager() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return false;
  }
  std::vector<PROCESSENTRY32W> processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    processes.push_back(entry);
  }
  CloseHandle(snapshot);
  const auto find = [&processes](DWORD pid) {
    return std::find_if(processes.begin(), processes.end(),
                        [pid](const PROCESSENTRY32W& p) { return p.th32ProcessID == pid; });
  };
  const auto self = find(GetCurrentProcessId());
  if (self == processes.end()) {
    return false;
  }
  const auto parent = find(self->th32ParentProcessID);
  return parent != processes.end() && _wcsicmp(parent->szExeFile, L"services.exe") == 0;
}

}  // namespace

ServiceStatus* RunningServiceStatus() {
  Host& host = TheHost();
  return host.handle != nullptr ? &host.status : nullptr;
}

std::optional<int> RunUnderServiceManager(const std::function<int(ServeWait::StopFrom)>& serve) {
  if (!StartedByServiceManager()) {
    return std::nullopt;
  }
  Host& host = TheHost();
  host.serve = &serve;
  SERVICE_TABLE_ENTRYW table[] = {{const_cast<LPWSTR>(kServiceName), ServiceMain},
                                  {nullptr, nullptr}};
  // Returns once the service has stopped; at once for a process the manager did not start.
  if (!StartServiceCtrlDispatcherW(table)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
      return std::nullopt;
    }
    throw Exception("Cannot reach the service manager: system error " + std::to_string(error));
  }
  return host.exitCode;
}

}  // namespace vesk::cli
