#pragma once

#include <functional>
#include <optional>

#include "cli/serve_wait.h"

namespace vesk::cli {

// The service's name in the Windows service manager (vesk-cli service).
inline constexpr wchar_t kServiceName[] = L"VeskServe";

// serve run by the system's service manager, one file per system. Windows
// (service_host_win32.cpp): a process the service manager started hands its main thread to the
// manager's dispatcher, and serve runs on the service's own thread, stopped by the manager;
// the result is serve's exit code, also reported to the manager. A process started from a
// console or a shell gets nullopt, and serves as usual. POSIX (service_host_posix.cpp): always
// nullopt, systemd is told through service_notify.h.
std::optional<int> RunUnderServiceManager(const std::function<int(ServeWait::StopFrom)>& serve);

}  // namespace vesk::cli
