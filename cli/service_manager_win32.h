#pragma once

#include <optional>
#include <string>

namespace vesk::cli {

// The service VeskServe in the Windows service manager, for vesk-cli service. Each call
// raises Exception with what went wrong ("needs an administrator's console", "not
// installed", the system's error number).
namespace service_manager {

// Registers the service: "Vesk station", started automatically, running commandLine; a run
// that ends in failure (a board missing at start) is started again after 30 s. False when
// the service manager cannot start it again (it knows no failure actions).
bool Install(const std::wstring& commandLine);
// Stops it when it runs (waiting for its save) and removes it.
void Uninstall();

// "running", "stopped", "start pending", "stop pending"; nullopt when not installed.
std::optional<std::string> State();

struct Outcome {
  std::string state;  // as State() words it
  int exitCode = 0;   // serve's, once stopped
};
// Starts it and waits while its start is pending.
Outcome Start();
// Asks it to stop and waits while its stop is pending (the history being saved).
Outcome Stop();

}  // namespace service_manager
}  // namespace vesk::cli
