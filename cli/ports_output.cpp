/*
 * Renders one listed serial port as an indented text block or as one JSON object line. When a
 * probe is given, it adds what the probe found. Helpers turn the USB details, the holding
 * processes and the probe result into text or names. Both forms leave out the same optional groups
 * under the same tests: an empty name, vendor id or driver, or a zero port number.
 */
#include "cli/ports_output.h"

#include <nlohmann/json.hpp>

#include "cli/device_output.h"
#include "cli/json_line.h"
#include "common/number_text.h"

namespace vesk::cli {
namespace {

// Comma-separated process identifiers: {120, 455} gives "120, 455", and an empty list gives an
// empty string.
std::string Holders(const std::vector<int>& holders) {
  std::string text;
  for (const int pid : holders) {
    text += (text.empty() ? "" : ", ") + std::to_string(pid);
  }
  return text;
}

// Called only when the vendor id is non-empty. Vendor and product ids are always joined by a
// colon, then manufacturer and product follow when not empty, then the USB serial in parentheses.
std::string UsbText(const SerialPortInfo& info) {
  std::string text = info.usbVendorId + ":" + info.usbProductId;
  for (const auto* part : {&info.manufacturer, &info.product}) {
    if (!part->empty()) {
      text += " " + Printable(*part);
    }
  }
  if (!info.usbSerial.empty()) {
    text += " (serial " + Printable(info.usbSerial) + ")";
  }
  return text;
}

std::string BoardText(const PortProbe& probe) {
  const DeviceIdentity& id = probe.identity;
  // An untyped identity, or a model whose name is empty, falls back to "model" and the raw TypeCam
  // number.
  const std::string name = id.typed ? ModelName(id.model) : "";
  std::string text = "board " + (name.empty() ? "model " + std::to_string(id.TypeCam) : name) +
                     ", firmware " + FormatText("%d.%d", id.major, id.minor);
  if (probe.serialNumber) {
    text += ", serial number " + *probe.serialNumber;
  }
  return text;
}

std::string ProbeText(const PortProbe& probe) {
  switch (probe.result) {
    case PortProbe::Result::Board:
      return BoardText(probe);
    case PortProbe::Result::Held:
      return "busy, held by process " + Holders(probe.holders) + " (not probed)";
    case PortProbe::Result::NoAnswer:
      return "no board answered: " + probe.message;
    // Not opened shows the probe's message alone, with no prefix.
    case PortProbe::Result::NotOpened:
      break;
  }
  return probe.message;
}

// These are the names the usage text lists for the JSON Probe field.
const char* ProbeName(PortProbe::Result result) {
  switch (result) {
    case PortProbe::Result::Board:
      return "board";
    case PortProbe::Result::Held:
      return "busy";
    case PortProbe::Result::NoAnswer:
      return "no answer";
    case PortProbe::Result::NotOpened:
      break;
  }
  return "not opened";
}

}  // namespace

std::string PortText(const ListedPort& port, const PortProbe* probe) {
  const SerialPortInfo& info = port.info;
  std::string text = info.device + "\n";
  if (!info.name.empty()) {
    text += "  " + TextLine("name:", Printable(info.name));
  }
  for (const auto& name : info.byId) {
    text += "  " + TextLine("by-id:", name);
  }
  if (!info.usbVendorId.empty()) {
    text += "  " + TextLine("USB:", UsbText(info));
  }
  if (!info.driver.empty()) {
    text += "  " + TextLine("driver:", info.driver);
  }
  // A comNumber of 0 is taken as no port number, and the line is left out.
  if (port.comNumber != 0) {
    text += "  " + TextLine("port:", std::to_string(port.comNumber) + " (ports/COM" +
                                         std::to_string(port.comNumber) + ")");
  }
  if (probe != nullptr) {
    text += "  " + TextLine("probe:", ProbeText(*probe));
  }
  return text;
}

std::string PortJson(const ListedPort& port, const PortProbe* probe) {
  const SerialPortInfo& info = port.info;
  nlohmann::ordered_json json = {{"Device", info.device}, {"ById", info.byId}};
  if (!info.name.empty()) {
    json["Name"] = info.name;
  }
  if (!info.usbVendorId.empty()) {
    json["UsbVendorId"] = info.usbVendorId;
    json["UsbProductId"] = info.usbProductId;
    json["Manufacturer"] = info.manufacturer;
    json["Product"] = info.product;
    json["UsbSerial"] = info.usbSerial;
  }
  if (!info.driver.empty()) {
    json["Driver"] = info.driver;
  }
  if (port.comNumber != 0) {
    json["Port"] = port.comNumber;
  }
  if (probe != nullptr) {
    json["Probe"] = ProbeName(probe->result);
    if (probe->result == PortProbe::Result::Board) {
      const DeviceIdentity& id = probe->identity;
      json["Version"] = id.Version;
      json["TypeCam"] = id.TypeCam;
      // Unlike the text form, label is the model name even for an untyped identity.
      json["label"] = ModelName(id.model);
      if (probe->serialNumber) {
        json["SerialNumber"] = *probe->serialNumber;
      }
    } else if (probe->result == PortProbe::Result::Held) {
      // The process identifiers as texts, as the listing has always given them.
      std::vector<std::string> pids;
      for (const int pid : probe->holders) {
        pids.push_back(std::to_string(pid));
      }
      json["HeldBy"] = pids;
    } else {
      // No answer and not opened both carry their message as ErrorMes.
      json["ErrorMes"] = probe->message;
    }
  }
  return JsonLine(json);
}

}  // namespace vesk::cli
