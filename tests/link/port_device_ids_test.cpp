// The texts Windows' device manager gives of a COM port's device, read as the Windows listing
// reads them.
#include "link/port_device_ids.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct IdsCase {
  const char* deviceId;
  const char* vendor;  // nullptr: no USB ids
  const char* product;
};

TEST(PortDeviceIds, UsbIdsOfHardwareAndInstanceIds) {
  const IdsCase cases[] = {
      {"USB\\VID_0403&PID_6001&REV_0600", "0403", "6001"},
      {"USB\\VID_0403&PID_6001", "0403", "6001"},
      {"USB\\VID_0403&PID_6001\\A50285BI", "0403", "6001"},
      {"FTDIBUS\\COMPORT&VID_0403&PID_6001", "0403", "6001"},
      {"FTDIBUS\\VID_0403+PID_6015+DN05JXYZA\\0000", "0403", "6015"},
      // Lower case, as the Linux listing gives them; a composite device's interface.
      {"USB\\VID_1A86&PID_7523&REV_0264", "1a86", "7523"},
      {"usb\\vid_2341&pid_8036&mi_00", "2341", "8036"},
      // No USB device: a built-in port, a Bluetooth one, ids cut short, too long or not hex.
      {"ACPI\\PNP0501", nullptr, nullptr},
      {"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_VID&0001005D_PID&223B", nullptr, nullptr},
      {"USB\\VID_0403", nullptr, nullptr},
      {"USB\\VID_040&PID_6001", nullptr, nullptr},
      {"USB\\VID_04031&PID_6001", nullptr, nullptr},
      {"USB\\VID_04G3&PID_6001", nullptr, nullptr},
      {"USB\\XVID_0403&XPID_6001", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const IdsCase& c : cases) {
    SCOPED_TRACE(c.deviceId);
    const auto ids = UsbIdsOfDeviceId(c.deviceId);
    if (c.vendor == nullptr) {
      EXPECT_FALSE(ids.has_value());
      continue;
    }
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(ids->vendorId, c.vendor);
    EXPECT_EQ(ids->productId, c.product);
  }
}

TEST(PortDeviceIds, SerialNumberOfAUsbInstanceId) {
  const std::pair<const char*, const char*> cases[] = {
      {"USB\\VID_0403&PID_6001\\A50285BI", "A50285BI"},
      {"USB\\VID_2341&PID_0043\\75833353035351F0E1C1", "75833353035351F0E1C1"},
      // Made up by Windows for a device without a serial number.
      {"USB\\VID_1A86&PID_7523\\5&2A1B3C4D&0&2", ""},
      {"USB\\VID_2341&PID_8036&MI_00\\6&1F0E3A2&0&0000", ""},
      // Not a USB device's, or not its whole id.
      {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", ""},
      {"ACPI\\PNP0501\\1", ""},
      {"USB\\VID_0403&PID_6001", ""},
      {"USB\\VID_0403&PID_6001\\", ""},
      {"USB\\VID_0403&PID_6001\\A5\\0", ""},
  };
  for (const auto& [instanceId, serial] : cases) {
    SCOPED_TRACE(instanceId);
    EXPECT_EQ(UsbSerialOfInstanceId(instanceId), serial);
  }
}

TEST(PortDeviceIds, PortOfAFriendlyName) {
  const std::pair<const char*, const char*> cases[] = {
      {"USB Serial Port (COM5)", "COM5"},
      {"Communications Port (COM1)", "COM1"},
      {"USB-SERIAL CH340 (COM12)", "COM12"},
      {"Arduino Uno (COM3)", "COM3"},
      {"Silicon Labs CP210x (v2) USB to UART Bridge (com7)", "com7"},
      {"Printer Port (LPT1)", ""},
      {"USB Serial Port (COM)", ""},
      {"USB Serial Port (COM5", ""},
      {"USB Serial Port (COM5x)", ""},
      {"USB Serial Port", ""},
      {"", ""},
  };
  for (const auto& [friendlyName, port] : cases) {
    SCOPED_TRACE(friendlyName);
    EXPECT_EQ(PortOfFriendlyName(friendlyName), port);
  }
}

TEST(PortDeviceIds, PortNamesCompareWithoutCase) {
  EXPECT_TRUE(SamePortName("COM5", "com5"));
  EXPECT_FALSE(SamePortName("COM5", "COM50"));
  EXPECT_FALSE(SamePortName("COM5", ""));
}

}  // namespace
}  // namespace vesk
