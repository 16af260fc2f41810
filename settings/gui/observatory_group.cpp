/*
 * Lets the operator edit the Alpaca server and MQTT publisher settings, checks them, and writes
 * them to the settings file. Reload copies the stored settings into alpaca_, mqtt_ and the fields.
 * Apply reads the fields back and refuses unparseable numbers or settings the checks reject; it
 * reports when nothing changed, and otherwise writes both through the store, adopts them as the
 * stored copy and emits applied. The status label under the rows shows refusals in red and other
 * outcomes in the default colour.
 */
#include "settings/gui/observatory_group.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <climits>

#include "common/number_text.h"
#include "settings/integration_checks.h"
#include "settings/settings_file.h"
#include "widgets/gui/guarded.h"
#include "widgets/gui/ini_text.h"
#include "widgets/gui/named_control.h"

namespace vesk {
namespace {

// The settings' texts are in the file's code page.
QString Text(const std::string& text) {
  return IniText(text);
}

std::string Value(const QLineEdit* edit) {
  // Surrounding blanks are trimmed; every field except the MQTT user and password is read this
  // way.
  return IniBytes(edit->text().trimmed());
}

// A whole number typed into edit, else the message naming what.
bool WholeNumber(const QLineEdit* edit, const char* what, int& value, QString& problem) {
  long long number = 0;
  // Parsing as long long first means a number outside int's range, such as 3000000000, is refused
  // rather than wrapped by the cast.
  if (!TextToInt(Value(edit), number) || number < INT_MIN || number > INT_MAX) {
    problem = QStringLiteral("The %1 must be a whole number.").arg(QLatin1String(what));
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

bool Number(const QLineEdit* edit, const char* what, double& value, QString& problem) {
  // Only the parse is checked here; the message asks for a point as the decimal separator.
  if (!TextToFloat(Value(edit), value)) {
    problem =
        QStringLiteral("The %1 must be a number (with a point: 2.5).").arg(QLatin1String(what));
    return false;
  }
  return true;
}

}  // namespace

// store_ is held by reference, so the settings file object must outlive the group.
ObservatoryGroup::ObservatoryGroup(TSettingsFile& store, QWidget* parent)
    : QGroupBox(QStringLiteral("Observatory (Alpaca, MQTT)"), parent), store_(store) {
  setObjectName(QStringLiteral("GroupBoxObservatory"));

  CheckBoxAlpaca = Named<QCheckBox>("CheckBoxAlpaca", QStringLiteral("Alpaca server"));
  EditAlpacaPort = Named<QLineEdit>("EditAlpacaPort");
  EditAlpacaBind = Named<QLineEdit>("EditAlpacaBind");
  EditAlpacaBind->setToolTip(
      QStringLiteral("127.0.0.1: this computer only; 0.0.0.0: every computer of the network"));
  EditUnsafeHumidity = Named<QLineEdit>("EditUnsafeHumidity");
  EditDewMargin = Named<QLineEdit>("EditDewMargin");
  CheckBoxMqtt = Named<QCheckBox>("CheckBoxMqtt", QStringLiteral("MQTT publisher"));
  EditMqttHost = Named<QLineEdit>("EditMqttHost");
  EditMqttPort = Named<QLineEdit>("EditMqttPort");
  EditMqttUser = Named<QLineEdit>("EditMqttUser");
  EditMqttPass = Named<QLineEdit>("EditMqttPass");
  EditMqttPass->setEchoMode(QLineEdit::Password);
  EditMqttTopic = Named<QLineEdit>("EditMqttTopic");
  EditMqttTopic->setPlaceholderText(QStringLiteral("vesk/<serial number>"));
  LabelObservatoryStatus = Named<QLabel>("LabelObservatoryStatus");
  LabelObservatoryStatus->setWordWrap(true);
  ButtonApplyObservatory = Named<QPushButton>("ButtonApplyObservatory", QStringLiteral("Apply"));

  // Two short rows, one a server, so the group fits across the setup page under its log.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(4);
  // Puts a right-aligned label in the given column with its field in the next column, linked as
  // buddies.
  const auto place = [grid](int row, int column, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, column, Qt::AlignRight);
    grid->addWidget(field, row, column + 1);
  };
  grid->addWidget(CheckBoxAlpaca, 0, 0);
  place(0, 1, QStringLiteral("Port"), EditAlpacaPort);
  place(0, 3, QStringLiteral("Address"), EditAlpacaBind);
  place(0, 5, QStringLiteral("Unsafe humidity (%)"), EditUnsafeHumidity);
  place(0, 7, QStringLiteral("Dew margin (°C)"), EditDewMargin);
  grid->addWidget(CheckBoxMqtt, 1, 0);
  place(1, 1, QStringLiteral("Host"), EditMqttHost);
  place(1, 3, QStringLiteral("User"), EditMqttUser);
  place(1, 5, QStringLiteral("Password"), EditMqttPass);
  place(1, 7, QStringLiteral("Topic"), EditMqttTopic);
  place(1, 9, QStringLiteral("Port"), EditMqttPort);
  // Apply takes row 0's last two columns, above the MQTT port; the status label spans all 11
  // columns of row 2.
  grid->addWidget(ButtonApplyObservatory, 0, 9, 1, 2);
  grid->addWidget(LabelObservatoryStatus, 2, 0, 1, 11);
  LabelObservatoryStatus->hide();  // shown with a refusal
  for (QLineEdit* narrow : {EditAlpacaPort, EditMqttPort, EditUnsafeHumidity, EditDewMargin}) {
    narrow->setMaximumWidth(56);
  }

  connect(ButtonApplyObservatory, &QPushButton::clicked, this,
          [this] { Guarded(this, [this] { ButtonApplyObservatoryClick(); }); });
  // Called last, once every field it fills exists.
  Reload();
}

void ObservatoryGroup::Reload() {
  // Both settings come from one snapshot, so alpaca_ and mqtt_ match the same file contents.
  const TSettingsSnapshot stored = store_.Read();
  alpaca_ = stored.ReadAlpaca();
  mqtt_ = stored.ReadMqtt();
  CheckBoxAlpaca->setChecked(alpaca_.Enabled);
  EditAlpacaPort->setText(QString::number(alpaca_.Port));
  EditAlpacaBind->setText(Text(alpaca_.Bind));
  EditUnsafeHumidity->setText(Text(FloatToText(alpaca_.UnsafeHumidity)));
  EditDewMargin->setText(Text(FloatToText(alpaca_.DewMargin)));
  CheckBoxMqtt->setChecked(mqtt_.Enabled);
  EditMqttHost->setText(Text(mqtt_.Host));
  EditMqttPort->setText(QString::number(mqtt_.Port));
  EditMqttUser->setText(Text(mqtt_.User));
  EditMqttPass->setText(Text(mqtt_.Pass));
  EditMqttTopic->setText(Text(mqtt_.Topic));
  LabelObservatoryStatus->clear();
}

bool ObservatoryGroup::ReadFields(TAlpacaSettings& alpaca, TMqttSettings& mqtt,
                                  QString& problem) const {
  alpaca.Enabled = CheckBoxAlpaca->isChecked();
  alpaca.Bind = Value(EditAlpacaBind);
  mqtt.Enabled = CheckBoxMqtt->isChecked();
  mqtt.Host = Value(EditMqttHost);
  // Taken as typed: blanks around a password are refused rather than dropped unseen.
  mqtt.User = IniBytes(EditMqttUser->text());
  mqtt.Pass = IniBytes(EditMqttPass->text());
  mqtt.Topic = Value(EditMqttTopic);
  // && stops at the first bad number, so problem names only that field and later numeric fields
  // keep their earlier values.
  return WholeNumber(EditAlpacaPort, "Alpaca port", alpaca.Port, problem) &&
         Number(EditUnsafeHumidity, "unsafe humidity", alpaca.UnsafeHumidity, problem) &&
         Number(EditDewMargin, "dew margin", alpaca.DewMargin, problem) &&
         WholeNumber(EditMqttPort, "MQTT port", mqtt.Port, problem);
}

void ObservatoryGroup::ShowProblem(const QString& text) {
  LabelObservatoryStatus->setStyleSheet(QStringLiteral("color: #b00020;"));
  LabelObservatoryStatus->setText(text);
  // An empty text hides the label.
  LabelObservatoryStatus->setVisible(!LabelObservatoryStatus->text().isEmpty());
}

void ObservatoryGroup::ButtonApplyObservatoryClick() {
  // What the group has no field for ("Hosts") stays as stored.
  TAlpacaSettings alpaca = alpaca_;
  // Default-constructed, because ReadFields fills every MQTT field, unlike the Alpaca ones.
  TMqttSettings mqtt;
  QString problem;
  if (!ReadFields(alpaca, mqtt, problem)) {
    ShowProblem(problem + QStringLiteral(" Nothing was stored."));
    return;
  }
  // Checked enabled or not: what is stored must start once it is switched on.
  auto refused = AlpacaSettingsProblem(alpaca);
  // MQTT is checked only once Alpaca passes, so only one refusal is shown.
  if (!refused) {
    refused = MqttSettingsProblem(mqtt);
  }
  if (refused) {
    ShowProblem(Text(*refused) + QStringLiteral(" Nothing was stored."));
    return;
  }
  // Compared against the last stored copy, not the file; with no difference nothing is written and
  // no signal is sent.
  const bool alpacaChanged = !(alpaca == alpaca_);
  const bool mqttChanged = !(mqtt == mqtt_);
  if (!alpacaChanged && !mqttChanged) {
    LabelObservatoryStatus->setStyleSheet(QString());
    LabelObservatoryStatus->setText(QStringLiteral("Nothing changed."));
    LabelObservatoryStatus->setVisible(!LabelObservatoryStatus->text().isEmpty());
    return;
  }
  // Both settings are written together, even when only one changed.
  if (!store_.WriteIntegrations(alpaca, mqtt)) {
    // Nothing is applied that a restart would not find.
    ShowProblem(Text("Unable to write to " + store_.path().string() + ". Nothing was stored."));
    return;
  }
  // The stored copy is updated only after a successful write, so the next comparison is against
  // what the file holds.
  alpaca_ = alpaca;
  mqtt_ = mqtt;
  LabelObservatoryStatus->setStyleSheet(QString());
  LabelObservatoryStatus->setText(QStringLiteral("Stored; the changed integrations restart."));
  // Receivers get both settings, with a flag for each one that differs from the copy stored
  // before.
  Q_EMIT applied(alpaca, mqtt, alpacaChanged, mqttChanged);
}

}  // namespace vesk
