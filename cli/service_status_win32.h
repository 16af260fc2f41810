#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace vesk::cli {

// What the service tells the service manager of its state, from any thread. While a start or
// a stop is pending (a long history loading, the save at the end) its checkpoint grows every
// second with a wait hint, so the manager sees it working and does not give up on it; a stop
// pending stays so until the end (a late "running" from the start is dropped); stopped carries
// serve's exit code.
class ServiceStatus {
 public:
  using Report = std::function<void(const SERVICE_STATUS&)>;

  static constexpr DWORD kWaitHintMs = 5000;
  static constexpr DWORD kAccepted =
      SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN;

  // report: SetServiceStatus with the service's handle, or a test's record. Called with the
  // status's lock held, so the manager hears the states in their order.
  explicit ServiceStatus(Report report);
  ~ServiceStatus();
  ServiceStatus(const ServiceStatus&) = delete;
  ServiceStatus& operator=(const ServiceStatus&) = delete;

  void StartPending();
  void Running();
  void StopPending();
  // exitCode: serve's; not 0 is reported as the service's own error code.
  void Stopped(int exitCode);
  // The current state again, for the manager's interrogation.
  void Repeat();
  DWORD State() const;

 private:
  void Set(DWORD state);  // with mutex_ held
  void Tick(std::stop_token stop);

  Report report_;
  mutable std::mutex mutex_;  // protects status_
  std::condition_variable_any ticked_;
  SERVICE_STATUS status_{};
  std::jthread ticker_;  // last: it reads the rest
};

// The status of the service this process runs, nullptr when it runs none
// (service_host_win32.cpp).
ServiceStatus* RunningServiceStatus();

}  // namespace vesk::cli
