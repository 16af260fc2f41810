/*
 * Finds the serial ports to offer and asks each which device it is. PortsToList merges the
 * system's ports with the COM<n> links under folder/ports, comparing devices by canonical path so
 * that a link and the port it leads to count once. ProbePorts probes every listed port on its own
 * thread and returns the results in the list's order.
 */
#include "station/port_search.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "device/identity_orders.h"
#include "link/com_obj_rs232.h"
#include "link/serial_port.h"

namespace vesk {
namespace fs = std::filesystem;
namespace {

std::string Canonical(const std::string& device) {
  std::error_code error;
  // A path that cannot be resolved, such as a device that is gone, is compared by its text as
  // given.
  const fs::path canonical = fs::canonical(device, error);
  return error ? device : canonical.string();
}

// "COM3" -> 3; 0 for any other name.
int ComNumber(const std::string& name) {
  // Lengths 4 to 6 allow one to three digits after "COM"; "com3", "COM3x", "COM0" and "COM256" all
  // give 0.
  if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 ||
      name.find_first_not_of("0123456789", 3) != std::string::npos) {
    return 0;
  }
  const int number = std::stoi(name.substr(3));
  return number >= 1 && number <= 255 ? number : 0;
}

PortProbe Probe(const ListedPort& port, const fs::path& folder) {
  PortProbe probe;
  const std::string& device = port.info.device;
  probe.holders = ProcessesHolding(device);
  if (!probe.holders.empty()) {
    probe.result = PortProbe::Result::Held;
    return probe;
  }
  PortOpening opening = OpenSerialDevice(device);
  // A failed opening leaves result at its default NotOpened, with the failure's text.
  if (!opening.port) {
    probe.message = PortOpenFailureText(device, opening);
    return probe;
  }
  TComObjRs232 link(folder);
  link.AttachPort(std::move(opening.port));
  // Any exception during the version exchange or the serial read counts as NoAnswer; the link is
  // closed after either outcome.
  try {
    TArrayByte reply;
    ExchangeVersion(link, reply);
    probe.identity = IdentifyDevice(reply);
    if (probe.identity.hasSerialNumber) {
      probe.serialNumber = ReadSerialNumber(link);
    }
    probe.result = PortProbe::Result::Board;
  } catch (const std::exception& e) {
    probe.result = PortProbe::Result::NoAnswer;
    probe.message = e.what();
  }
  link.CloseCom();
  return probe;
}

}  // namespace

std::vector<ListedPort> PortsToList(const fs::path& folder,
                                    const std::vector<std::string>& devices) {
  std::vector<ListedPort> ports;
  const auto system = ListSerialPorts();
  const auto find = [&ports](const std::string& canonical) {
    return std::find_if(ports.begin(), ports.end(), [&canonical](const ListedPort& port) {
      return Canonical(port.info.device) == canonical;
    });
  };
  // With devices given, only those are listed, in their order; each takes the system's information
  // when it resolves to a listed port, but keeps the name as typed.
  if (!devices.empty()) {
    for (const auto& device : devices) {
      ListedPort port;
      port.info.device = device;
      const auto known = std::find_if(system.begin(), system.end(), [&device](const auto& info) {
        return Canonical(info.device) == Canonical(device);
      });
      if (known != system.end()) {
        port.info = *known;
        port.info.device = device;
      }
      ports.push_back(std::move(port));
    }
    return ports;
  }
  for (const auto& info : system) {
    ports.push_back({info, 0});
  }
  std::vector<std::pair<int, std::string>> aliases;
  std::error_code error;
  // A missing ports folder sets error and ends the loop at once.
  for (fs::directory_iterator it(folder / "ports", error), end; !error && it != end;
       it.increment(error)) {
    if (const int number = ComNumber(it->path().filename().string())) {
      aliases.emplace_back(number, it->path().string());
    }
  }
  // Sorted by number, so when two aliases lead to one port the lowest number marks it: a comNumber
  // already set is not overwritten.
  std::sort(aliases.begin(), aliases.end());
  for (const auto& [number, alias] : aliases) {
    std::error_code broken;
    const fs::path target = fs::canonical(alias, broken);
    if (broken) {
      continue;  // a link left by a simulated board that has ended
    }
    const auto listed = find(target.string());
    if (listed != ports.end()) {
      if (listed->comNumber == 0) {
        listed->comNumber = number;
      }
    } else {
      ListedPort port;
      port.info.device = target.string();
      port.comNumber = number;
      ports.push_back(std::move(port));
    }
  }
  return ports;
}

std::vector<PortProbe> ProbePorts(const std::vector<ListedPort>& ports, const fs::path& folder) {
  std::vector<PortProbe> probes(ports.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    // Each thread writes only its own slot, and all are joined before probes is returned; the
    // whole search takes about as long as the slowest probe.
    workers.emplace_back([&, i] { probes[i] = Probe(ports[i], folder); });
  }
  for (auto& worker : workers) {
    worker.join();
  }
  return probes;
}

}  // namespace vesk
