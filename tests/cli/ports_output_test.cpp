// The listing's text and JSON of one port: what Windows' device manager tells joins what the
// Linux listing has always printed, which stays as it was.
#include "cli/ports_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vesk::cli {
namespace {

// A Linux USB adapter: device, one by-id link, USB ids, manufacturer, product and serial, but no
// name or driver.
ListedPort LinuxUsbPort() {
  ListedPort port;
  port.info.device = "/dev/ttyUSB0";
  port.info.byId = {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"};
  port.info.usbVendorId = "0403";
  port.info.usbProductId = "6001";
  port.info.manufacturer = "FTDI";
  port.info.product = "FT232R USB UART";
  port.info.usbSerial = "A50285BI";
  return port;
}

// A Windows USB adapter: a name and driver where Linux has a by-id link, and no product.
ListedPort WindowsUsbPort() {
  ListedPort port;
  port.info.device = "COM5";
  port.info.name = "USB Serial Port (COM5)";
  port.info.usbVendorId = "0403";
  port.info.usbProductId = "6001";
  port.info.manufacturer = "FTDI";
  port.info.usbSerial = "A50285BI";
  port.info.driver = "\\Device\\VCP0";
  return port;
}

// One row: a label for SCOPED_TRACE, the port, and its expected text and JSON lines.
struct OutputCase {
  const char* what;
  ListedPort port;
  const char* text;
  const char* json;
};

// Text labels are padded so values start at column 20. The Linux JSON has no Name or Driver. The
// Windows adapter writes ById as [] and, because it has USB ids, Product as "". The built-in port,
// with no USB ids, writes no USB fields at all.
TEST(PortsOutput, NameAndUsbIdsOfEachSystem) {
  ListedPort builtIn;
  builtIn.info.device = "COM1";
  builtIn.info.name = "Communications Port (COM1)";
  builtIn.info.driver = "\\Device\\Serial0";
  ListedPort wine;  // Wine's device manager knows no port: the registry's list alone
  wine.info.device = "COM8";
  wine.info.driver = "Serial8";
  const OutputCase cases[] = {
      {"Linux, as it always was", LinuxUsbPort(),
       "/dev/ttyUSB0\n"
       "  by-id:            /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
       "  USB:              0403:6001 FTDI FT232R USB UART (serial A50285BI)\n",
       "{\"Device\":\"/dev/ttyUSB0\",\"ById\":[\"/dev/serial/by-id/"
       "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\"],\"UsbVendorId\":\"0403\","
       "\"UsbProductId\":\"6001\",\"Manufacturer\":\"FTDI\",\"Product\":\"FT232R USB UART\","
       "\"UsbSerial\":\"A50285BI\"}\n"},
      {"Windows, a USB adapter", WindowsUsbPort(),
       "COM5\n"
       "  name:             USB Serial Port (COM5)\n"
       "  USB:              0403:6001 FTDI (serial A50285BI)\n"
       "  driver:           \\Device\\VCP0\n",
       "{\"Device\":\"COM5\",\"ById\":[],\"Name\":\"USB Serial Port (COM5)\","
       "\"UsbVendorId\":\"0403\",\"UsbProductId\":\"6001\",\"Manufacturer\":\"FTDI\","
       "\"Product\":\"\",\"UsbSerial\":\"A50285BI\",\"Driver\":\"\\\\Device\\\\VCP0\"}\n"},
      {"Windows, a built-in port", builtIn,
       "COM1\n"
       "  name:             Communications Port (COM1)\n"
       "  driver:           \\Device\\Serial0\n",
       "{\"Device\":\"COM1\",\"ById\":[],\"Name\":\"Communications Port (COM1)\","
       "\"Driver\":\"\\\\Device\\\\Serial0\"}\n"},
      {"Windows, a port the device manager does not know", wine,
       "COM8\n"
       "  driver:           Serial8\n",
       "{\"Device\":\"COM8\",\"ById\":[],\"Driver\":\"Serial8\"}\n"},
  };
  // Every row is checked in both forms with a null second argument, and the trace names the row
  // that fails.
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PortText(c.port, nullptr), c.text);
    EXPECT_EQ(PortJson(c.port, nullptr), c.json);
  }
}

TEST(PortsOutput, ControlBytesOfANameReachNoTerminal) {
  ListedPort port = WindowsUsbPort();
  // A name carrying a raw ESC byte.
  port.info.name = "Evil\x1b[2J (COM5)";
  // The text form shows the byte as \x1B in capital hex, so only printable characters reach the
  // terminal.
  EXPECT_THAT(PortText(port, nullptr),
              ::testing::HasSubstr("\n  name:             Evil\\x1B[2J (COM5)\n"));
  EXPECT_NE(PortJson(port, nullptr).find("Evil\\u001B[2J"), std::string::npos);
}

}  // namespace
}  // namespace vesk::cli
