// Built on Windows only (and compile-checked here with mingw-w64).
#include <windows.h>
// After windows.h, which they need.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>

#include "link/port_device_ids.h"
#include "link/serial_port_list.h"

namespace vesk {
namespace {

// The system keeps one value per present COM port: the driver's device name, and the COM name.
// This list is the ports there are (the device manager may not know every one: Wine's knows
// none).
std::vector<SerialPortInfo> RegistryPorts() {
  std::vector<SerialPortInfo> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD nameLength = sizeof name;
    BYTE data[256];
    DWORD dataLength = sizeof data - 1;
    DWORD type = 0;
    const LONG result =
        RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
    if (result == ERROR_NO_MORE_ITEMS) {
      break;
    }
    if (result != ERROR_SUCCESS || type != REG_SZ) {
      continue;
    }
    data[dataLength] = 0;
    SerialPortInfo port;
    port.device = reinterpret_cast<const char*>(data);
    port.driver = std::string(name, nameLength);
    ports.push_back(std::move(port));
  }
  RegCloseKey(key);
  return ports;
}

// A text property of a device; a multi-text (the hardware ids) gives its first, the most
// precise.
std::string DeviceText(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  char text[1024] = {};
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, property, &type,
                                         reinterpret_cast<BYTE*>(text), sizeof text - 2, nullptr) ||
      (type != REG_SZ && type != REG_MULTI_SZ)) {
    return {};
  }
  return text;
}

// The "PortName" the port's driver was given; from the friendly name where it has none.
std::string PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key != INVALID_HANDLE_VALUE) {
    char name[256] = {};
    DWORD length = sizeof name - 1;
    DWORD type = 0;
    const LONG result =
        RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &length);
    RegCloseKey(key);
    if (result == ERROR_SUCCESS && type == REG_SZ) {
      return name;
    }
  }
  return PortOfFriendlyName(DeviceText(devices, device, SPDRP_FRIENDLYNAME));
}

std::string InstanceId(DEVINST instance) {
  char id[MAX_DEVICE_ID_LEN + 1] = {};
  return CM_Get_Device_IDA(instance, id, sizeof id, 0) == CR_SUCCESS ? id : "";
}

// The USB ids and serial number of the port's device, or of the USB device above it: a
// vendor's bus (FTDIBUS\...) or one interface of a composite device (...&MI_00) holds the port.
void AddUsbDetails(HDEVINFO devices, SP_DEVINFO_DATA& device, SerialPortInfo& port) {
  const auto ids = UsbIdsOfDeviceId(DeviceText(devices, device, SPDRP_HARDWAREID));
  if (!ids) {
    return;
  }
  port.usbVendorId = ids->vendorId;
  port.usbProductId = ids->productId;
  port.manufacturer = DeviceText(devices, device, SPDRP_MFG);
  DEVINST instance = device.DevInst;
  for (int up = 0; up < 3 && port.usbSerial.empty(); ++up) {
    port.usbSerial = UsbSerialOfInstanceId(InstanceId(instance));
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, instance, 0) != CR_SUCCESS) {
      break;
    }
    instance = parent;
  }
}

// The "Ports (COM & LPT)" class of the device manager.
const GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

void AddDeviceDetails(std::vector<SerialPortInfo>& ports) {
  HDEVINFO devices = SetupDiGetClassDevsA(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) {
    return;
  }
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    const std::string portName = PortNameOf(devices, device);
    const auto port = std::find_if(ports.begin(), ports.end(), [&](const SerialPortInfo& p) {
      return SamePortName(p.device, portName);
    });
    if (portName.empty() || port == ports.end()) {
      continue;  // a printer port, or a port the system does not list as present
    }
    port->name = DeviceText(devices, device, SPDRP_FRIENDLYNAME);
    AddUsbDetails(devices, device, *port);
  }
  SetupDiDestroyDeviceInfoList(devices);
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts(const SerialPortRoots&) {
  std::vector<SerialPortInfo> ports = RegistryPorts();
  AddDeviceDetails(ports);
  // "COM10" after "COM9".
  std::sort(ports.begin(), ports.end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
    return std::pair(a.device.size(), a.device) < std::pair(b.device.size(), b.device);
  });
  return ports;
}

std::vector<int> ProcessesHolding(const std::string&, const std::filesystem::path&) {
  // Windows opens a COM port for one program only: opening it tells.
  return {};
}

}  // namespace vesk
