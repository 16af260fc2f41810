/*
 * Builds the connection bar and keeps its device list in step with the detected serial ports. The
 * list starts with a "port number" entry with empty data, then one entry per detected port, then
 * the chosen device if no entry holds it. device_ is the choice. ShowDevice selects it, and
 * enables the port spin box only while disconnected with no device chosen. Choices from the list
 * and typed paths both go through ChooseDevice, which emits deviceChosen only when the choice
 * changes.
 */
#include "app/connection_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <filesystem>

namespace vesk {
namespace {

// A list that is made again each time it opens: an adapter plugged in since shows up.
class PortList : public QComboBox {
 public:
  explicit PortList(std::function<void()> refresh, QWidget* parent)
      : QComboBox(parent), refresh_(std::move(refresh)) {}

  void showPopup() override {
    refresh_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> refresh_;
};

// "ttyUSB0  FTDI FT232R USB UART": the device's own name and what the adapter tells.
QString PortCaption(const SerialPortInfo& port) {
  // Only the file name of the device path is shown. The product name is preferred, the
  // manufacturer is used when the product is empty, and nothing is added when both are empty.
  QString caption = QString::fromStdString(std::filesystem::path(port.device).filename().string());
  const std::string product = port.product.empty() ? port.manufacturer : port.product;
  if (!product.empty()) {
    caption += QStringLiteral("  ") + QString::fromStdString(product);
  }
  return caption;
}

}  // namespace

ConnectionBar::ConnectionBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PanelCOM"));
  setFixedHeight(kHeight);

  ButtonConnect = new QPushButton(QStringLiteral("- CONNECT -"), this);
  ButtonConnect->setObjectName(QStringLiteral("ButtonConnect"));
  ButtonConnect->setMinimumWidth(130);
  CheckBoxAutoStart = new QCheckBox(this);
  CheckBoxAutoStart->setObjectName(QStringLiteral("CheckBoxAutoStart"));
  CheckBoxAutoStart->setToolTip(QStringLiteral("Auto connect au démarrage"));
  LabelCom = new QLabel(QStringLiteral("COM port"), this);
  LabelCom->setObjectName(QStringLiteral("LabelCom"));
  SpinEditCOMPort = new QSpinBox(this);
  SpinEditCOMPort->setObjectName(QStringLiteral("SpinEditCOMPort"));
  SpinEditCOMPort->setRange(1, 255);
  SpinEditCOMPort->setValue(3);
  SpinEditCOMPort->setMinimumWidth(60);
  // The default lister; SetPortLister replaces it and refreshes the list.
  listPorts_ = [] { return ListSerialPorts(); };
  // The list calls RefreshPorts before each opening, which needs listPorts_ already set.
  ComboComDevice = new PortList([this] { RefreshPorts(); }, this);
  ComboComDevice->setObjectName(QStringLiteral("ComboComDevice"));
  // Editable so that an undetected path can be typed. NoInsert keeps typed text from becoming an
  // entry, since only RefreshPorts builds the list.
  ComboComDevice->setEditable(true);
  ComboComDevice->setInsertPolicy(QComboBox::NoInsert);
  ComboComDevice->setMinimumWidth(220);
  ComboComDevice->setToolTip(
      QStringLiteral("The serial device to open in place of the port number: a detected port, "
                     "or any path typed and confirmed with Enter"));
  ComboComDevice->lineEdit()->setPlaceholderText(QStringLiteral("port number"));
  ButtonBin2CSV = new QPushButton(QStringLiteral("Load Data.bin convert to CSV "), this);
  ButtonBin2CSV->setObjectName(QStringLiteral("ButtonBin2CSV"));
  ButtonExportData = new QPushButton(QStringLiteral("Export to CSV Data.bin"), this);
  ButtonExportData->setObjectName(QStringLiteral("ButtonExportData"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  row->addWidget(ButtonConnect);
  row->addWidget(CheckBoxAutoStart);
  row->addSpacing(8);
  row->addWidget(LabelCom);
  row->addWidget(SpinEditCOMPort);
  row->addWidget(ComboComDevice);
  row->addStretch(1);
  row->addWidget(ButtonBin2CSV);
  row->addWidget(ButtonExportData);

  connect(ButtonConnect, &QPushButton::clicked, this, &ConnectionBar::connectClicked);
  connect(ButtonExportData, &QPushButton::clicked, this, &ConnectionBar::exportDataClicked);
  connect(ButtonBin2CSV, &QPushButton::clicked, this, &ConnectionBar::bin2CsvClicked);
  connect(SpinEditCOMPort, &QSpinBox::valueChanged, this, &ConnectionBar::SpinEditCOMPortChange);
  // A chosen entry passes its stored path, not its caption. The "port number" entry passes an
  // empty string, which returns to the port number.
  connect(ComboComDevice, &QComboBox::activated, this,
          [this](int index) { ChooseDevice(ComboComDevice->itemData(index).toString()); });
  connect(ComboComDevice->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    // A typed path, or a caption chosen and left as it is.
    const QString typed = ComboComDevice->currentText().trimmed();
    // A typed text equal to a caption chooses that entry's path. Any other text, for example
    // "/dev/ttyS1", is taken as the path itself.
    const int index = ComboComDevice->findText(typed);
    ChooseDevice(index >= 0 ? ComboComDevice->itemData(index).toString() : typed);
  });
  RefreshPorts();
}

void ConnectionBar::ShowStoredDevice(const QString& device) {
  device_ = device;
  RefreshPorts();
}

void ConnectionBar::SetPortLister(std::function<std::vector<SerialPortInfo>()> lister) {
  listPorts_ = std::move(lister);
  RefreshPorts();
}

void ConnectionBar::RefreshPorts() {
  // Clearing and refilling moves the selection; ShowDevice at the end sets it back to device_.
  ComboComDevice->clear();
  // The empty data of this first entry stands for the port number.
  ComboComDevice->addItem(QStringLiteral("port number"), QString());
  for (const auto& port : listPorts_()) {
    // The by-id name stays the same whichever adapter was plugged in first.
    const QString path =
        QString::fromStdString(port.byId.empty() ? port.device : port.byId.front());
    ComboComDevice->addItem(PortCaption(port), path);
    // The full path goes into the tooltip, since the caption shows only the file name.
    ComboComDevice->setItemData(ComboComDevice->count() - 1, path, Qt::ToolTipRole);
  }
  // A stored or typed device that is not detected now is still listed, with its path as caption,
  // so it stays selectable.
  if (!device_.isEmpty() && ComboComDevice->findData(device_) < 0) {
    ComboComDevice->addItem(device_, device_);
  }
  ShowDevice();
}

void ConnectionBar::ShowDevice() {
  ComboComDevice->setCurrentIndex(ComboComDevice->findData(device_));
  // With no device chosen, the edit text is cleared so the placeholder shows.
  if (device_.isEmpty()) {
    ComboComDevice->setEditText(QString());
  }
  // The spin box is usable only while disconnected with no device chosen. The list is locked only
  // while connected.
  SpinEditCOMPort->setEnabled(!connected_ && device_.isEmpty());
  ComboComDevice->setEnabled(!connected_);
}

void ConnectionBar::ChooseDevice(const QString& device) {
  // Choosing the current device again emits nothing. It only restores the shown selection, for
  // example after text was edited but not confirmed.
  if (device == device_) {
    ShowDevice();
    return;
  }
  device_ = device;
  RefreshPorts();
  Q_EMIT deviceChosen(device_);
}

void ConnectionBar::SpinEditCOMPortChange(int value) {
  ComNumG_ = value;
}

void ConnectionBar::ShowConnected(bool connected) {
  ButtonConnect->setText(connected ? QStringLiteral("- DISCONNECT -")
                                   : QStringLiteral("- CONNECT -"));
  connected_ = connected;
  ShowDevice();
}

void ConnectionBar::SetComNum(int comNum) {
  ComNumG_ = comNum;
  // setValue fires valueChanged, which stores the same number again in ComNumG_.
  SpinEditCOMPort->setValue(comNum);
}

bool ConnectionBar::AutoStart() const {
  return CheckBoxAutoStart->isChecked();
}

void ConnectionBar::SetAutoStart(bool on) {
  CheckBoxAutoStart->setChecked(on);
}

}  // namespace vesk
