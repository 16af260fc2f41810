#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Windows' device manager (SetupAPI) tells of a COM port's device in texts: its hardware id
// ("USB\VID_0403&PID_6001&REV_0600", "FTDIBUS\COMPORT&VID_0403&PID_6001"), its instance id
// ("USB\VID_0403&PID_6001\A50285BI") and its friendly name ("USB Serial Port (COM5)"). Read
// here, apart from the calls, so that the reading is tested on every system.

// The USB ids as the Linux listing gives them: four hex digits, in lower case.
struct UsbDeviceIds {
  std::string vendorId;
  std::string productId;
};

// The VID and PID of a hardware or instance id; none when it names no USB device or either
// is not four hex digits.
std::optional<UsbDeviceIds> UsbIdsOfDeviceId(std::string_view deviceId);

// The serial number a USB device's instance id ends with; empty when the device has none
// (Windows then makes up an id of its own, with '&' in it) or the id is not a USB device's.
std::string UsbSerialOfInstanceId(std::string_view instanceId);

// The port a friendly name ends with, "COM5" of "USB Serial Port (COM5)"; empty when none.
std::string PortOfFriendlyName(std::string_view friendlyName);

// Port names as Windows compares them: "com5" is "COM5".
bool SamePortName(std::string_view a, std::string_view b);

}  // namespace vesk
