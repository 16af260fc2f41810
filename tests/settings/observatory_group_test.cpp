// The "Observatory" group: the Alpaca and MQTT settings shown, checked, stored in
// "VeskLevel.ini" and announced for the integrations to restart.
#include <sys/stat.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>

#include "settings/gui/observatory_group.h"
#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_test_main.h"

using namespace vesk;

namespace {

// Finds a widget by object name anywhere under root. qFatal ends the run at once when the name is
// absent, so a renamed widget fails loudly instead of a null being dereferenced.
template <class T>
T& Child(const QObject& root, const char* name) {
  auto* found = root.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) {
    qFatal("no child %s", name);
  }
  return *found;
}

void Type(const QObject& root, const char* name, const QString& text) {
  Child<QLineEdit>(root, name).setText(text);
}

void Apply(const QObject& root) {
  Child<QPushButton>(root, "ButtonApplyObservatory").click();
}

QString Status(const QObject& root) {
  return Child<QLabel>(root, "LabelObservatoryStatus").text();
}

}  // namespace

class ObservatoryGroupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The file gives MQTT a host, user and password but no Enabled key, so the MQTT box stays
  // unchecked. DewMargin is absent, so its field shows the default 2.
  void showsTheFileWithThePasswordMasked() {
    test::TempFolder folder;
    std::ofstream(folder / "VeskLevel.ini")
        << "[Alpaca]\nEnabled=1\nPort=11112\nBind=0.0.0.0\nUnsafeHumidity=85.5\n"
           "[MQTT]\nHost=broker.local\nUser=vesk\nPass=s3cret\nTopic=obs/cam\n";
    TSettingsFile store(folder.path());
    ObservatoryGroup group(store);
    QVERIFY(Child<QCheckBox>(group, "CheckBoxAlpaca").isChecked());
    QCOMPARE(Child<QLineEdit>(group, "EditAlpacaPort").text(), QStringLiteral("11112"));
    QCOMPARE(Child<QLineEdit>(group, "EditAlpacaBind").text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(Child<QLineEdit>(group, "EditUnsafeHumidity").text(), QStringLiteral("85.5"));
    QCOMPARE(Child<QLineEdit>(group, "EditDewMargin").text(), QStringLiteral("2"));
    QVERIFY(!Child<QCheckBox>(group, "CheckBoxMqtt").isChecked());
    QCOMPARE(Child<QLineEdit>(group, "EditMqttHost").text(), QStringLiteral("broker.local"));
    // The password is present in the field's text, but the echo mode must keep it masked on
    // screen.
    const auto& pass = Child<QLineEdit>(group, "EditMqttPass");
    QCOMPARE(pass.text(), QStringLiteral("s3cret"));
    QCOMPARE(pass.echoMode(), QLineEdit::Password);
  }

  void storesTheValuesAndSaysWhatChanged() {
    test::TempFolder folder;
    TSettingsFile store(folder.path());
    ObservatoryGroup group(store);
    // The spy records each applied emission. Its arguments are checked by index: 0 is the Alpaca
    // settings, 1 the MQTT settings, 2 whether Alpaca changed and 3 whether MQTT changed.
    QSignalSpy applied(&group, &ObservatoryGroup::applied);

    // MQTT alone first.
    Child<QCheckBox>(group, "CheckBoxMqtt").setChecked(true);
    // The spaces around the host must be trimmed, as the expected value below shows, while the
    // space inside the password is kept.
    Type(group, "EditMqttHost", QStringLiteral(" broker.local "));
    Type(group, "EditMqttPort", QStringLiteral("8883"));
    Type(group, "EditMqttUser", QStringLiteral("vesk"));
    Type(group, "EditMqttPass", QStringLiteral("pass word"));
    Type(group, "EditMqttTopic", QStringLiteral("obs/cam"));
    Apply(group);
    QCOMPARE(applied.count(), 1);
    const TMqttSettings mqtt{true, "broker.local", 8883, "vesk", "pass word", "obs/cam"};
    // A fresh TSettingsFile proves the values reached the disk, not only the store's memory.
    QCOMPARE(TSettingsFile(folder.path()).Read().ReadMqtt(), mqtt);
    QCOMPARE(applied[0][1].value<TMqttSettings>(), mqtt);
    QCOMPARE(applied[0][2].toBool(), false);
    QCOMPARE(applied[0][3].toBool(), true);
    // With a broker password stored, the file must be readable and writable by its owner only.
    struct stat info {};
    QCOMPARE(::stat((folder / "VeskLevel.ini").c_str(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);

    // Then Alpaca alone.
    Child<QCheckBox>(group, "CheckBoxAlpaca").setChecked(true);
    Type(group, "EditAlpacaPort", QStringLiteral("11112"));
    Type(group, "EditDewMargin", QStringLiteral("1.5"));
    Apply(group);
    QCOMPARE(applied.count(), 2);
    const TAlpacaSettings alpaca{true, 11112, "127.0.0.1", 90, 1.5, ""};
    QCOMPARE(TSettingsFile(folder.path()).Read().ReadAlpaca(), alpaca);
    QCOMPARE(applied[1][0].value<TAlpacaSettings>(), alpaca);
    QCOMPARE(applied[1][2].toBool(), true);
    QCOMPARE(applied[1][3].toBool(), false);

    // Nothing new: nothing announced.
    Apply(group);
    QCOMPARE(applied.count(), 2);
    QCOMPARE(Status(group), QStringLiteral("Nothing changed."));
  }

  // "Hosts" is set by hand: a change of the group's fields keeps it, in the file and in
  // what the restarted server is given.
  void keepsWhatItHasNoFieldFor() {
    test::TempFolder folder;
    std::ofstream(folder / "VeskLevel.ini", std::ios::binary)
        << "[Alpaca]\r\nEnabled=1\r\nHosts=dome.lan\r\n";
    TSettingsFile store(folder.path());
    ObservatoryGroup group(store);
    QSignalSpy applied(&group, &ObservatoryGroup::applied);
    // Applying untouched fields counts as no change, even though the file lacks most keys and the
    // fields show defaults.
    Apply(group);
    QCOMPARE(Status(group), QStringLiteral("Nothing changed."));
    Type(group, "EditAlpacaPort", QStringLiteral("11112"));
    Apply(group);
    QCOMPARE(applied.count(), 1);
    // Argument 0 carries the Alpaca settings for the restarted server, and Hosts must survive
    // although no widget holds it.
    QCOMPARE(applied[0][0].value<TAlpacaSettings>().Hosts, std::string("dome.lan"));
    QCOMPARE(TSettingsFile(folder.path()).Read().ReadAlpaca().Hosts, std::string("dome.lan"));
  }

  // Each row puts one bad text into one field, and the message column is a substring of the status
  // expected.
  void badValuesAreRefusedAndNothingIsStored_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("port text") << "EditAlpacaPort"
                               << "eleven"
                               << "Alpaca port must be a whole";
    QTest::newRow("port range") << "EditAlpacaPort"
                                << "70000"
                                << "port must be from 1 to 65535";
    QTest::newRow("host name to listen on") << "EditAlpacaBind"
                                            << "observatory.local"
                                            << "is not an IP address";
    QTest::newRow("humidity comma") << "EditUnsafeHumidity"
                                    << "85,5"
                                    << "with a point";
    QTest::newRow("humidity range") << "EditUnsafeHumidity"
                                    << "120"
                                    << "unsafe humidity";
    QTest::newRow("margin") << "EditDewMargin"
                            << "-1"
                            << "dew margin";
    QTest::newRow("broker") << "EditMqttHost"
                            << ""
                            << "needs a host";
    QTest::newRow("broker port") << "EditMqttPort"
                                 << "0"
                                 << "MQTT port must be from 1";
    QTest::newRow("topic") << "EditMqttTopic"
                           << "obs/#"
                           << "cannot hold + or #";
  }

  // Every row enables Alpaca and the file enables MQTT, so both sections are validated and a bad
  // field in either one refuses the whole apply.
  void badValuesAreRefusedAndNothingIsStored() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    test::TempFolder folder;
    const auto file = folder / "VeskLevel.ini";
    std::ofstream(file) << "[MQTT]\nEnabled=1\n";
    // The file's bytes before the attempt are compared at the end to prove the refusal left it
    // untouched.
    const std::string before = test::ReadFile(file);
    TSettingsFile store(folder.path());
    ObservatoryGroup group(store);
    QSignalSpy applied(&group, &ObservatoryGroup::applied);
    Child<QCheckBox>(group, "CheckBoxAlpaca").setChecked(true);
    // The field column holds ASCII object names, so toLatin1 is enough to pass them to findChild.
    Type(group, field.toLatin1().constData(), text);
    Apply(group);
    QVERIFY2(Status(group).contains(message), qPrintable(Status(group)));
    QVERIFY(Status(group).endsWith(QStringLiteral("Nothing was stored.")));
    QCOMPARE(applied.count(), 0);
    QCOMPARE(test::ReadFile(file), before);
  }

  // A file its user made read-only takes nothing: the group says so, announces nothing, and
  // the next "Apply" tries again.
  void aReadOnlyFileStoresNothing() {
    test::TempFolder folder;
    const auto file = folder / "VeskLevel.ini";
    std::ofstream(file) << "[MQTT]\nEnabled=1\n";
    ::chmod(file.c_str(), 0444);
    const std::string before = test::ReadFile(file);
    TSettingsFile store(folder.path());
    ObservatoryGroup group(store);
    QSignalSpy applied(&group, &ObservatoryGroup::applied);
    Child<QCheckBox>(group, "CheckBoxAlpaca").setChecked(true);
    const QString refused =
        QString::fromStdString("Unable to write to " + file.string() + ". Nothing was stored.");
    // Two attempts show the refusal is not taken as stored: otherwise the second Apply would
    // report that nothing changed.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Apply(group);
      QCOMPARE(Status(group), refused);
    }
    QCOMPARE(applied.count(), 0);
    QCOMPARE(test::ReadFile(file), before);
  }
};

VESK_WINDOW_TEST(ObservatoryGroupTest);
#include "observatory_group_test.moc"
