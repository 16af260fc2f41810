// The connection bar's list of serial devices: the detected ports, refreshed when the list
// opens, and the choice stored as "COM" "Device" in place of the port number.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <fstream>

#include "app/connection_bar.h"
#include "tests/support/window_test_main.h"

using namespace vesk;

namespace {

// Finds the bar's device list by its object name; the dereference relies on the bar having built a
// child with exactly this name.
QComboBox& List(const ConnectionBar& bar) {
  return *bar.findChild<QComboBox*>(QStringLiteral("ComboComDevice"));
}

QSpinBox& Port(const ConnectionBar& bar) {
  return *bar.findChild<QSpinBox*>(QStringLiteral("SpinEditCOMPort"));
}

// Collects each item's data for one role as strings, in list order. An item with no data for the
// role gives an empty string, which is how the "port number" entry reads under Qt::UserRole.
QStringList Entries(const QComboBox& list, int role) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) {
    entries << list.itemData(i, role).toString();
  }
  return entries;
}

// An adapter with a by-id link and a product text, so its entry shows the product and stores the
// link.
SerialPortInfo Adapter() {
  SerialPortInfo port;
  port.device = "/dev/ttyUSB0";
  port.byId = {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"};
  port.usbVendorId = "0403";
  port.product = "FT232R USB UART";
  return port;
}

// A bare port with only a device path, so its entry falls back to that path for both the text and
// the stored value.
SerialPortInfo Uart() {
  SerialPortInfo port;
  port.device = "/dev/ttyS0";
  return port;
}

}  // namespace

class ConnectionBarTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listsTheDetectedPortsByTheirStableNames() {
    ConnectionBar bar;
    std::vector<SerialPortInfo> ports{Uart()};
    bar.SetPortLister([&ports] { return ports; });
    bar.ShowStoredDevice(QString());
    auto& list = List(bar);
    // Each detected port follows the "port number" entry under the last part of its path. With no
    // stored device, the port number stays in use and its field stays editable.
    QCOMPARE(Entries(list, Qt::DisplayRole), (QStringList{"port number", "ttyS0"}));
    QCOMPARE(bar.Device(), QString());
    QVERIFY(Port(bar).isEnabled());

    // An adapter plugged in meanwhile shows up when the list opens.
    ports.insert(ports.begin(), Adapter());
    // Opening the list is what rereads the ports; closing it again leaves the refreshed entries in
    // place.
    list.showPopup();
    list.hidePopup();
    // Entries follow the lister's order. A port with a product text shows it after two spaces. The
    // stored value is the first by-id path when there is one, else the device path.
    QCOMPARE(Entries(list, Qt::DisplayRole),
             (QStringList{"port number", "ttyUSB0  FT232R USB UART", "ttyS0"}));
    QCOMPARE(Entries(list, Qt::UserRole),
             (QStringList{"", QString::fromStdString(Adapter().byId.front()), "/dev/ttyS0"}));
  }

  void theChoiceIsToldInPlaceOfThePortNumber() {
    ConnectionBar bar;
    bar.SetPortLister([] { return std::vector<SerialPortInfo>{Adapter(), Uart()}; });
    bar.ShowStoredDevice(QString());
    QSignalSpy chosen(&bar, &ConnectionBar::deviceChosen);
    auto& list = List(bar);

    // Entry 1 is the adapter, the first port after "port number"; choosing a device disables the
    // port number field.
    Q_EMIT list.activated(1);
    const QString byId = QString::fromStdString(Adapter().byId.front());
    QCOMPARE(bar.Device(), byId);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].toString(), byId);
    QVERIFY(!Port(bar).isEnabled());

    // Any path, typed: a simulated board's pseudo-terminal.
    list.lineEdit()->setText(QStringLiteral("/dev/pts/7"));
    // The list is editable: Return in its line edit takes any typed path as the device and emits
    // it just as a pick from the list would.
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
    QCOMPARE(bar.Device(), QStringLiteral("/dev/pts/7"));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen[1][0].toString(), QStringLiteral("/dev/pts/7"));
    QCOMPARE(list.currentText(), QStringLiteral("/dev/pts/7"));

    // Back to the port number.
    Q_EMIT list.activated(0);
    QCOMPARE(bar.Device(), QString());
    QVERIFY(Port(bar).isEnabled());
    QCOMPARE(chosen.count(), 3);
    QCOMPARE(chosen[2][0].toString(), QString());
  }

  void aStoredDeviceIsShownAndLockedWhileConnected() {
    ConnectionBar bar;
    bar.SetPortLister([] { return std::vector<SerialPortInfo>{Uart()}; });
    // A stored path that matches no detected port is still shown as the current text and taken as
    // the device.
    bar.ShowStoredDevice(QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(bar.Device(), QStringLiteral("/dev/ttyACM3"));
    QCOMPARE(List(bar).currentText(), QStringLiteral("/dev/ttyACM3"));
    QVERIFY(!Port(bar).isEnabled());
    // While connected the list is locked; disconnecting unlocks it.
    bar.ShowConnected(true);
    QVERIFY(!List(bar).isEnabled());
    bar.ShowConnected(false);
    QVERIFY(List(bar).isEnabled());
  }
};

VESK_WINDOW_TEST(ConnectionBarTest);
#include "connection_bar_test.moc"
