/*
 * Tells whether a start is a first run, and looks for its board by listing every port with
 * PortsToList and probing them all at once with ProbePorts.
 */
#include "station/first_run_board.h"

#include "link/serial_port.h"
#include "settings/settings_keys.h"
#include "station/port_search.h"

namespace vesk {

bool SettingsFileExists(const std::filesystem::path& folder) {
  std::error_code error;
  // One that cannot be looked at counts as there: the operator's choice is never overruled.
  return std::filesystem::exists(folder / settings_keys::kFileName, error) || error;
}

bool PortNumberMissing(const std::filesystem::path& folder, int comNum) {
  std::error_code error;
  // A path that cannot be checked answers false, so an error never starts a search.
  return !std::filesystem::exists(PortDeviceName(comNum, folder), error) && !error;
}

FirstRunSearch LookForTheBoard(const std::filesystem::path& folder) {
  FirstRunSearch search;
  const std::vector<ListedPort> ports = PortsToList(folder, {});
  const std::vector<PortProbe> probes = ProbePorts(ports, folder);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    search.tried.push_back(ports[i].info.device);
    // ports and probes share their indices.
    if (probes[i].result == PortProbe::Result::Board) {
      ++search.boards;
      search.device = ports[i].info.device;
    }
  }
  // No board, or two and more, leave device empty; tried still names every port probed.
  if (search.boards != 1) {
    search.device.reset();
  }
  return search;
}

}  // namespace vesk
