// The main window built for real, connected through a pseudo-terminal to the simulated board
// of this process, offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>

#include "acquisition/readings_text.h"
#include "app/main_window.h"
#include "app/sound_player.h"
#include "common/datetime.h"
#include "common/event_log.h"
#include "history/history_format.h"
#include "history/history_load.h"
#include "history/history_store.h"
#include "history/synthetic_history.h"
#include "link/com_obj_rs232.h"
#include "link/order_codes.h"
#include "plots/gui/custom_plot.h"
#include "settings/settings_file.h"
#include "station/station.h"
#include "tests/plots/chart_checks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_fixture.h"
#include "tests/support/window_test_main.h"
#include "widgets/gui/lamp.h"
#include "widgets/gui/message_box.h"
#include "widgets/gui/number_edit.h"

using namespace vesk;
using test::Find;
using test::IndexOf;
using test::TabVisible;
using test::Text;
using Fixture = test::WindowFixture;

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startsInAnEmptyFolderAndConnects() {
    Fixture station;
    // Opening without any settings file still connects, creates the image and backup folders and a
    // settings file in the station folder, and raises no message box.
    TMAINForm& w = station.open();
    QCOMPARE(w.windowTitle(),
             QStringLiteral("Vesk Monitor (18 JAN 2026) -> V3 and V2 firmware compliant"));
    QVERIFY(std::filesystem::is_directory(station.folder / "Images"));
    QVERIFY(std::filesystem::is_directory(station.folder / "backup"));
    QVERIFY(std::filesystem::exists(station.folder / "VeskLevel.ini"));
    QVERIFY(w.station().Connected());
    QVERIFY(station.messages.isEmpty());

    const QStringList log = station.log();
    const QStringList expected = {
        "Application opened", "Points loaded",
        "COM3 Opened -> ",    "Startup ->  Ver. FIRM : 3.5",
        "Firmware > 2.0",     "Camera Type : 23",
        "Setup Done",         "GetcurrentSetup->  Temperature threshold : ",
        "GetData-> "};
    // Each search starts at the previous match, so the expected lines must appear in this order;
    // other lines may sit between them.
    int at = 0;
    for (const QString& line : expected) {
      at = IndexOf(log, line, at);
      QVERIFY2(at >= 0, qPrintable(line + " missing or out of order in:\n" + log.join('\n')));
    }
    // The model's label, three spaces, then the board's serial number in brackets, which is the
    // part the firmware 2 test below finds missing.
    QCOMPARE(Text(w, "StatusPanel0"), QStringLiteral(" [Astel 5]   [127512]"));
    QCOMPARE(Find<QPushButton>(w, "ButtonConnect").text(), QStringLiteral("- DISCONNECT -"));
    // Once connected, the port number can no longer be changed.
    QVERIFY(!Find<QSpinBox>(w, "SpinEditCOMPort").isEnabled());
    QVERIFY(TabVisible(w, "TabSheetCCDCool"));
    auto& cooling = Find<QWidget>(w, "TabSheetCCDCool");
    QVERIFY(!Find<QWidget>(cooling, "GroupBoxCoolDirect").isVisibleTo(&cooling));
    QVERIFY(Find<QLabel>(w, "LabelTempHotSide").isVisibleTo(&w));
    auto& polls = Find<QTimer>(w, "TimerGetPeriodicData");
    // Without the fast mode the board is polled every 10 000 ms, and the periodic save runs every
    // 900 000 ms, that is every 15 minutes.
    QCOMPARE(polls.interval(), 10000);
    QVERIFY(polls.isActive());
    QVERIFY(!Find<QCheckBox>(w, "CheckBoxFastSpeed").isChecked());
    QCOMPARE(Find<QTimer>(w, "TimerSavPeriodic").interval(), 900000);
    // The new heating values start from the board's current ones.
    QCOMPARE(Find<TNumberEdit>(w, "NumberEditTemp_Seuil").text(),
             Find<QLineEdit>(w, "Label_TempSeuil").text().remove(" °C"));
    // The power field holds the bare number and the board's label adds " %", just as the threshold
    // label adds " °C" above.
    QCOMPARE(Find<TNumberEdit>(w, "NumberEditPower_Level").text() + " %",
             Find<QLineEdit>(w, "Label_PowerMax").text());
  }

  // A board on a device path ("COM" "Device", as a USB adapter's): the port number and its
  // ports/ link play no part.
  void aDeviceFromTheSettingsIsConnectedAndPolled() {
    Fixture station;
    // With COM3's ports/ link gone, the board can only be reached through the device path written
    // below.
    std::filesystem::remove(station.folder / "ports" / "COM3");
    std::ofstream(station.folder / "VeskLevel.ini")
        << "[COM]\r\nDevice=" << station.board->devicePath() << "\r\n";
    TMAINForm& w = station.open();
    QVERIFY(w.station().Connected());
    QCOMPARE(w.station().Device(), station.board->devicePath());
    // The connection stored one reading; a waited poll adds the second.
    w.PollDevice(true);
    QCOMPARE(w.station().Datas().size(), std::size_t{2});

    // Back to the port number in the bar: stored for the next start, opened from now on.
    w.ButtonConnectClick();
    Q_EMIT Find<QComboBox>(w, "ComboComDevice").activated(0);
    // Picking entry 0 clears the stored device in the settings file right away, not only at the
    // close.
    QCOMPARE(TSettingsFile(station.folder.path()).Read().ReadComDevice(), std::string());
    QCOMPARE(w.station().Device(), std::string());
  }

  // A first run (no settings file) whose COM3 names no device finds its board on another
  // port, stores it and connects; with a settings file, even one naming no device, the start
  // does not look.
  void aFirstRunFindsItsBoardOnAnotherPort() {
    // The skip message treats /dev/ttyS2 as the machine's own COM3, while this test needs a COM3
    // that names no device.
    if (std::filesystem::exists("/dev/ttyS2")) {
      QSKIP("this machine has a COM3 of its own");
    }
    for (const bool settingsExist : {false, true}) {
      Fixture station;
      // The board is also linked as COM7, and with COM3's link removed below, that is the only
      // port where it can be found.
      station.board->linkAsPort(station.folder.path(), 7);
      std::filesystem::remove(station.folder / "ports" / "COM3");
      if (settingsExist) {
        std::ofstream(station.folder / "VeskLevel.ini") << "[COM]\r\nValue=3\r\n";
      }
      // The link is resolved to its target, which is the form the search logs and stores.
      const std::string device =
          std::filesystem::canonical(station.folder / "ports" / "COM7").string();
      TMAINForm& w = station.open();
      const bool found =
          IndexOf(station.log(), QString::fromStdString("Board found on " + device)) >= 0;
      // Both runs start with COM3 unusable. Only the run without a settings file searches, finds
      // the board, connects and stores its device; the other stays unconnected with no device
      // stored.
      QCOMPARE(found, !settingsExist);
      QCOMPARE(w.station().Connected(), !settingsExist);
      QCOMPARE(TSettingsFile(station.folder.path()).Read().ReadComDevice(),
               settingsExist ? std::string() : device);
      if (!settingsExist) {
        QCOMPARE(w.station().Device(), device);
        QCOMPARE(Find<QComboBox>(w, "ComboComDevice").currentData().toString(),
                 QString::fromStdString(device));
      }
    }
  }

  // An unattended station starts in fast mode and saves at the period its settings file says.
  void fastModeAndSavePeriodFromTheSettingsFile() {
    Fixture station;
    // SavePeriod=2.5 gives a 2 500 ms save timer, so the value is scaled by 1000 into
    // milliseconds. Speed=1 ticks the fast mode, which polls every 1 000 ms.
    std::ofstream(station.folder / "VeskLevel.ini") << "[Misc]\r\nSpeed=1\r\nSavePeriod=2.5\r\n";
    TMAINForm& w = station.open();
    QVERIFY(w.station().Connected());
    QVERIFY(Find<QCheckBox>(w, "CheckBoxFastSpeed").isChecked());
    auto& polls = Find<QTimer>(w, "TimerGetPeriodicData");
    QCOMPARE(polls.interval(), 1000);
    QVERIFY(polls.isActive());
    auto& saves = Find<QTimer>(w, "TimerSavPeriodic");
    QCOMPARE(saves.interval(), 2500);
    QVERIFY(saves.isActive());
  }

  // Each row gives a model type, the firmware's minor version, the expected status label and the
  // pages that model shows; the basic lens page is expected in none of the rows.
  void pagesFollowTheModel_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("cooling");
    QTest::addColumn<bool>("weather");
    QTest::addColumn<bool>("basicLens");
    QTest::addColumn<bool>("advancedLens");
    QTest::newRow("plain") << 3 << 5 << " [Tarn uncool]" << false << false << false << false;
    QTest::newRow("cooled") << 4 << 5 << " [Tarn cooled]" << true << false << false << false;
    QTest::newRow("weather") << 34 << 5 << " [Astel9 Weather]" << true << true << false << true;
    QTest::newRow("lens") << 33 << 5 << " [BRISA 3M]" << true << false << false << true;
    QTest::newRow("older lens") << 25 << 0 << " [Brisa 2M]" << true << false << false << true;
  }

  void pagesFollowTheModel() {
    QFETCH(int, type);
    QFETCH(int, minor);
    QFETCH(QString, label);
    QFETCH(bool, cooling);
    QFETCH(bool, weather);
    QFETCH(bool, basicLens);
    QFETCH(bool, advancedLens);
    // The second argument is the firmware's major version, as the firmware 2 test below passes 2.
    // The minor is 5 in every row but the older lens one, which passes 0.
    Fixture station(static_cast<std::uint8_t>(type), 3, static_cast<std::uint8_t>(minor));
    TMAINForm& w = station.open();
    QVERIFY2(w.station().Connected(), qPrintable(station.messages.join('\n')));
    QCOMPARE(Text(w, "StatusPanel0"), label + QStringLiteral("   [127512]"));
    QCOMPARE(TabVisible(w, "TabSheetCCDCool"), cooling);
    QCOMPARE(TabVisible(w, "TabSheetWind"), weather);
    QCOMPARE(TabVisible(w, "TabSheetDebugWeatherExt"), weather);
    QCOMPARE(TabVisible(w, "TabSheetIrisFocus"), basicLens);
    QCOMPARE(TabVisible(w, "TabSheetIrisFocusAdv"), advancedLens);
    // The pressure label appears only for type 34, although other rows show the cooling page as
    // well.
    QCOMPARE(Find<QLabel>(w, "LabelPressure").isVisibleTo(&w), type == 34);
    QVERIFY(station.log().contains(QStringLiteral("Setup Done")));
  }

  // Without "Autostart" the start connects nothing: the window stays compact, the port field
  // free, no order reaches the board.
  void withoutAutostartTheWindowStaysCompactAndUnconnected() {
    Fixture station;
    std::ofstream(station.folder / "VeskLevel.ini") << "[Misc]\r\nAutostart=0\r\n";
    TMAINForm& w = station.open();
    QVERIFY(!w.station().Connected());
    // The board received no order at all, not even the version request.
    QVERIFY(station.takeOrders().empty());
    // Compact means the window is exactly as tall as the port panel, with the setup panel below
    // hidden.
    QCOMPARE(w.height(), Find<QWidget>(w, "PanelCOM").height());
    QVERIFY(!Find<QWidget>(w, "PanelPlotSetup").isVisibleTo(&w));
    QCOMPARE(Find<QPushButton>(w, "ButtonConnect").text(), QStringLiteral("- CONNECT -"));
    QVERIFY(Find<QSpinBox>(w, "SpinEditCOMPort").isEnabled());
    QVERIFY(!Find<QCheckBox>(w, "CheckBoxAutoStart").isChecked());
    QVERIFY(!Find<QTimer>(w, "TimerGetPeriodicData").isActive());
    QVERIFY(!station.log().contains(QStringLiteral("Setup Done")));
  }

  // A disconnection makes the window compact and hides "Wind speed" and "Pressure"; the other
  // pages of the model keep their state out of view.
  void aDisconnectionHidesTheWindAndPressurePages() {
    // Model 34 shows both the wind page and the weather module page while connected.
    Fixture station(34);
    TMAINForm& w = station.open();
    QVERIFY(TabVisible(w, "TabSheetWind"));
    QVERIFY(TabVisible(w, "TabSheetWeatherModule"));
    w.ButtonConnectClick();
    QVERIFY(!w.station().Connected());
    QCOMPARE(w.height(), Find<QWidget>(w, "PanelCOM").height());
    QVERIFY(!TabVisible(w, "TabSheetWind"));
    QVERIFY(!TabVisible(w, "TabSheetWeatherModule"));
    // These pages of the model stay visible after the disconnection.
    QVERIFY(TabVisible(w, "TabSheetWindir"));
    QVERIFY(TabVisible(w, "TabSheetIrisFocusAdv"));
  }

  // Firmware 2.x has no serial number: no "Version 3 firmware" group, no REQ_GET_SERIAL, the
  // model's label alone in the status bar.
  void firmwareTwoReadsNoSerialNumber() {
    Fixture station(23, 2, 20);
    TMAINForm& w = station.open();
    QVERIFY(w.station().Connected());
    QVERIFY(!Find<QWidget>(w, "GroupBoxV3").isVisibleTo(&w));
    QCOMPARE(Text(w, "StatusPanel0"), QStringLiteral(" [Astel 5]"));
    const std::vector<TArrayByte> orders = station.takeOrders();
    // Every order sent is checked, so a serial request anywhere in the start or the poll fails the
    // test; an empty order is passed over before its first byte is read.
    QVERIFY(test::HoldsPoll(orders));
    for (const TArrayByte& order : orders) {
      QVERIFY(order.empty() || order[0] != REQ_GET_SERIAL);
    }
  }

  // Model 37 reads the weather module, so its records hold the pressure, but the readings
  // panel keeps the pressure and wind labels hidden.
  void modelThirtySevenKeepsPressureAndWindLabelsHidden() {
    Fixture station(37);
    TMAINForm& w = station.open();
    QVERIFY(w.station().Connected());
    // A pressure above 900 shows the record holds a real weather reading.
    QVERIFY(w.station().Datas().back().Pressure > 900);
    QVERIFY(TabVisible(w, "TabSheetWeatherModule"));
    QVERIFY(!Find<QLabel>(w, "LabelPressure").isVisibleTo(&w));
    QVERIFY(!Find<QLabel>(w, "LabelWind").isVisibleTo(&w));
  }

  // Ticking the fast mode mid-run zeroes both poll counters and polls every second; unticked,
  // every ten seconds again.
  void fastModeTickedMidRun() {
    Fixture station(23);
    TMAINForm& w = station.open();
    // With badChecksumEvery = 1 this poll fails. The next one, made with no fault, succeeds,
    // leaving one failure on the counter for the tick to zero.
    station.faults({.badChecksumEvery = 1});
    w.PollDevice(true);
    station.faults({});
    w.PollDevice(true);
    QCOMPARE(w.station().NbPoolsFailed(), 1u);
    auto& fast = Find<QCheckBox>(w, "CheckBoxFastSpeed");
    auto& polls = Find<QTimer>(w, "TimerGetPeriodicData");
    // Each pass toggles the box and then polls once, so the second pass also checks that the count
    // raised by the first pass's poll is zeroed again.
    for (const bool on : {true, false}) {
      fast.click();
      QCOMPARE(fast.isChecked(), on);
      QCOMPARE(w.station().NbPools(), 0u);
      QCOMPARE(w.station().NbPoolsFailed(), 0u);
      // 1 000 ms while ticked, back to 10 000 ms once unticked, with the timer kept running in
      // both cases.
      QCOMPARE(polls.interval(), on ? 1000 : 10000);
      QVERIFY(polls.isActive());
      w.PollDevice(true);
    }
  }

  // The heating lamps follow each poll: red while on, lime while off; the heater's hint is its
  // power level while it heats, "Turned OFF" otherwise.
  void heatingLampsAndHint() {
    Fixture station(23);
    TMAINForm& w = station.open();
    const auto& heating = Find<Lamp>(w, "ShapeHeating");
    const auto& autoHeat = Find<Lamp>(w, "ShapeAutoHeat");
    const QColor red(255, 0, 0);
    const QColor lime(0, 255, 0);
    // Each step sets the heating mode, polls, then reads both lamps. A null hint marks a step
    // whose heater lamp is not checked.
    const struct {
      bool automatic;
      std::uint8_t forced;
      QColor heatingColour, autoColour;
      const char* hint;
    } steps[] = {{false, 1, red, lime, "Power : 50%"},
                 {false, 0, lime, lime, "Turned OFF"},
                 {true, 0, red, red, nullptr}};  // the thresholds decide the heater
    for (const auto& step : steps) {
      w.station().SetAutoHeating(step.automatic);
      if (!step.automatic) {
        // In manual mode the heater is forced on (1) or off (0); in automatic mode this call is
        // skipped.
        w.station().EnableHeater(step.forced);
      }
      w.PollDevice(true);
      QCOMPARE(autoHeat.color(), step.autoColour);
      // In automatic mode the thresholds decide the heater, so only the automatic lamp is
      // compared.
      if (step.hint != nullptr) {
        QCOMPARE(heating.color(), step.heatingColour);
        QCOMPARE(heating.toolTip(), QString::fromUtf8(step.hint));
      }
    }
  }

  // Converting a file with a wrong tag: the message box names it, no save dialog opens, and
  // the window's own history stays as it was.
  void convertingAFileWithAWrongTag() {
    Fixture station;
    TMAINForm& w = station.open();
    const TTinfosRec held = w.station().Datas();
    const std::filesystem::path wrong = station.folder / "other.bin";
    // The length is passed so the four zero bytes are written too, since a plain C string would
    // stop at the first of them.
    std::ofstream(wrong, std::ios::binary) << std::string("\x01\x02\x03\x04\0\0\0\0", 8);
    QStringList shown;
    int saveAsked = 0;
    // The three answers, in order: the message box, which records its text; the file to open,
    // which is the wrong file; and the save dialog, which counts its calls and cancels.
    SetDialogAnswers({[&shown](MessageKind, const QString& text) {
                        shown << text;
                        return true;
                      },
                      [&wrong](const QString&) {
                        return std::optional<QString>(QString::fromStdString(wrong.string()));
                      },
                      [&saveAsked] {
                        ++saveAsked;
                        return std::optional<QString>();
                      }});
    QTest::mouseClick(&Find<QPushButton>(w, "ButtonBin2CSV"), Qt::LeftButton);
    QCOMPARE(shown, QStringList{QString::fromStdString(wrong.string()) +
                                " does not have the correct format !"});
    // The refusal comes before the save dialog, which is never opened.
    QCOMPARE(saveAsked, 0);
    QCOMPARE(w.station().Datas().size(), held.size());
    QCOMPARE(w.station().Datas().back().Date, held.back().Date);
  }

  void aNewModelDoesNotInheritTheLensFlag() {
    Fixture station(34);
    TMAINForm& w = station.open();
    // Model 34 sets the lens flag at connection.
    QVERIFY(w.station().Identity().DriveEFlens_intf);
    w.ButtonConnectClick();  // disconnect
    // Reconnecting the same window to a model 23 board must clear the flag rather than keep it;
    // the poll that follows must then succeed.
    station.replaceBoard(23);
    w.ButtonConnectClick();
    QVERIFY(w.station().Connected());
    QVERIFY(!w.station().Identity().DriveEFlens_intf);
    w.PollDevice(true);
    QCOMPARE(w.station().NbPoolsFailed(), 0u);
  }

  void aPollIsShownAndKept() {
    Fixture station(34);
    TMAINForm& w = station.open();
    // A reference to the station's records, so the size read after the poll below sees the new
    // record.
    const TTinfosRec& Datas = w.station().Datas();
    QCOMPARE(Datas.size(), std::size_t{1});
    // The labels must show exactly the texts FormatReadings builds from the latest record.
    const ReadingsTexts texts = FormatReadings(Datas.back());
    QCOMPARE(Text(w, "LabelTemp"), QString::fromStdString(texts.LabelTemp));
    QCOMPARE(Text(w, "LabelRH"), QString::fromStdString(texts.LabelRH));
    QCOMPARE(Text(w, "LabelPR"), QString::fromStdString(texts.LabelPR));
    QCOMPARE(Text(w, "LabelPressure"), QString::fromStdString(texts.LabelPressure));
    QVERIFY(Datas.back().Date > 0);
    QVERIFY(Datas.back().Pressure > 900);

    w.PollDevice(true);
    QCOMPARE(Datas.size(), std::size_t{2});
    // The reading taken at connection is not counted as a poll: two records, but one poll.
    QCOMPARE(Text(w, "StatusPanel3"), QStringLiteral("1 / failed=0"));
    QCOMPARE(Text(w, "StatusPanel2"), QStringLiteral(" Data pts=2"));
  }

  void failedPollsShowPlaceholders() {
    Fixture station(23);
    TMAINForm& w = station.open();
    // The dew point label is kept, to check that a failed poll leaves it as it was.
    const QString dewPoint = Text(w, "LabelPR");
    station.faults({.badChecksumEvery = 1});
    w.PollDevice(true);
    // With the failure sound box unticked, the window has no child named failureSound at all.
    QVERIFY2(!w.findChild<SoundPlayer*>("failureSound"), "silent unless the box is ticked");
    Find<QCheckBox>(w, "CheckBoxFailureSound").setChecked(true);
    w.PollDevice(true);
    QCOMPARE(Text(w, "LabelTemp"), QStringLiteral("??.? °C"));
    QCOMPARE(Text(w, "LabelTempHotSide"), QStringLiteral("Hot Plate: ??.? °C"));
    QCOMPARE(Text(w, "LabelPR"), dewPoint);
    // Both failed polls are counted, yet no record is added: the connection's reading stays alone.
    QCOMPARE(Text(w, "StatusPanel3"), QStringLiteral("2 / failed=2"));
    const auto& sound = Find<SoundPlayer>(w, "failureSound");
    QCOMPARE(sound.played(), 1);
    // Only the poll made with the box ticked played a sound, taken from narf.wav in the station
    // folder.
    QCOMPARE(sound.lastFile(), station.folder / "narf.wav");
    QCOMPARE(w.station().Datas().size(), std::size_t{1});
    const QStringList log = station.log();
    // The worker's failure is logged first, then the link error that quotes it.
    const int worker = IndexOf(log, "Thread get data call failed -> Error -> \"checksum\"");
    QVERIFY(worker >= 0);
    QVERIFY(IndexOf(log, "RS232 Link Error -> Thread get data call failed -> ", worker) > worker);

    station.faults({});
    w.PollDevice(true);
    // Only the start is compared, since the rest is the new reading.
    QVERIFY(Text(w, "LabelTempHotSide").startsWith("Hot plate: "));
    QCOMPARE(sound.played(), 1);  // a poll that succeeds plays nothing
  }

  void disconnectDuringASlowPollReleasesThePort() {
    Fixture station(3);
    TMAINForm& w = station.open();
    // Each reply is delayed by 600 ms, so the poll is still running when the disconnection comes.
    station.faults({.delay = std::chrono::milliseconds(600)});
    // false starts the poll on the worker without waiting for it, as ThreadRun shows right after.
    w.PollDevice(false);
    QVERIFY(w.station().ThreadRun());
    w.ButtonConnectClick();  // disconnects: waits for the poll, then closes
    QVERIFY(!w.station().Connected());
    QVERIFY(!w.station().LinkHeld());
    QCOMPARE(Find<QPushButton>(w, "ButtonConnect").text(), QStringLiteral("- CONNECT -"));
    QVERIFY(!w.station().ThreadRun());
    QCOMPARE(w.station().Datas().size(), std::size_t{2});  // the slow reading is kept
    TComObjRs232 again(station.folder.path());
    again.OpenCom(3);  // the port is free again
    again.CloseCom();
    // The worker's hand-over, queued before the disconnection applied the poll, finds
    // nothing left to do: the reading is not kept twice, the counters do not move.
    QCoreApplication::processEvents();
    QCOMPARE(w.station().Datas().size(), std::size_t{2});
    QCOMPARE(Text(w, "StatusPanel3"), QStringLiteral("1 / failed=0"));
  }

  void closingSavesTheHistoryAndClosesThePortFirst() {
    Fixture station(3);
    TMAINForm& w = station.open();
    w.close();
    const QStringList log = station.log();
    QVERIFY(std::filesystem::exists(station.folder / "DatasVesk.bin"));
    TTinfosRec saved;
    // The close saved the single reading taken at connection.
    LoadHistory(station.folder / "DatasVesk.bin", kCurrentHistoryTag, saved);
    QCOMPARE(saved.size(), std::size_t{1});
    const int closed = IndexOf(log, "COM closed -> ");
    QVERIFY(closed >= 0);
    // "Application closed" is the last line of the log and comes after the port was closed.
    QCOMPARE(IndexOf(log, "Application closed", closed), log.size() - 1);
  }

  void closingDuringAPollKeepsItsReading() {
    Fixture station(3);
    TMAINForm& w = station.open();
    // The delayed reply keeps the poll running when the close comes; the close waits for it, so
    // two records are saved.
    station.faults({.delay = std::chrono::milliseconds(400)});
    w.PollDevice(false);
    w.close();
    TTinfosRec saved;
    LoadHistory(station.folder / "DatasVesk.bin", kCurrentHistoryTag, saved);
    QCOMPARE(saved.size(), std::size_t{2});
  }

  void aDamagedHistoryStartsEmpty() {
    Fixture station(3);
    {
      std::ofstream damaged(station.folder / "DatasVesk.bin", std::ios::binary);
      damaged << "not a history file at all";
    }
    TMAINForm& w = station.open();
    // The damaged file is refused, so the only record is the connection's reading.
    QCOMPARE(w.station().Datas().size(), std::size_t{1});  // the first poll only
    const QStringList log = station.log();
    // The match need not be the whole line: the line found here is checked to end with the format
    // message.
    const int failed = IndexOf(log, "Point loading -> ");
    QVERIFY(failed >= 0);
    QVERIFY(log[failed].endsWith(" does not have the correct format !"));
    QVERIFY(IndexOf(log, "Points loaded", failed) > failed);
  }

  // A negative posting interval is refused with its message; the start, the automatic
  // connection included, goes on.
  void aNegativePostingIntervalIsRefusedAndTheStartGoesOn() {
    Fixture station(3);
    {
      std::ofstream ini(station.folder / "VeskLevel.ini");
      ini << "[FTP]\r\nintervall=-5\r\n";
    }
    TMAINForm& w = station.open();
    QVERIFY(station.messages.isEmpty());
    // The field keeps 5 in place of -5, and no message box is raised; only the log tells of the
    // refusal.
    QCOMPARE(Find<TNumberEdit>(w, "NumberEditFTPUpdate").text(), QStringLiteral("5"));
    QVERIFY(w.station().Connected());
    QVERIFY(station.log().contains(
        QStringLiteral("FTP interval of -5 minutes refused -> Range check error, 5 minutes kept")));
  }

  void aMissingBoardIsAFatalConnectionError() {
    // No fixture here: the folder has no board and no ports/ links, so nothing answers on the
    // port.
    test::TempFolder folder;
    InitLog(folder.path());
    QStringList messages;
    // Only the message answer is given; the open and save answers are left empty.
    SetDialogAnswers({[&](MessageKind, const QString& text) {
                        messages << text;
                        return true;
                      },
                      {},
                      {}});
    {
      std::ofstream ini(folder / "VeskLevel.ini");
      ini << "[COM]\r\nValue=200\r\n";
    }
    {
      // The window is built in its own scope, so it is destroyed before the answers are reset
      // below.
      TMAINForm w(folder.path());
      QVERIFY(!w.station().Connected());
      // The failure raises one fatal message box naming port 200.
      QCOMPARE(messages, QStringList{"Issue with data link (FATAL ERROR) : Error -> Cannot open "
                                     "COM port200, Restart software !"});
      // Unlike a start without Autostart, the window is not compact: the setup panel stays visible
      // and the port can still be changed.
      QVERIFY(Find<QSpinBox>(w, "SpinEditCOMPort").isEnabled());
      QVERIFY(Find<QWidget>(w, "PanelPlotSetup").isVisibleTo(&w));
    }
    // The message answer captures messages by reference, so it is cleared before messages goes out
    // of scope.
    SetDialogAnswers({});
  }

  // Each step of the connection is shown before the next fails: a version reply too short
  // for the model type leaves the version on screen and in the log, then takes the fatal path.
  void aVersionReplyWithoutTheModelTypeFailsAfterTheVersion() {
    Fixture station(34);
    // The board's version reply is cut short before the model type.
    station.faults({.shortVersion = true});
    TMAINForm& w = station.open();
    QVERIFY(!w.station().Connected());
    QCOMPARE(station.messages, QStringList{"Issue with data link (FATAL ERROR) : Range check "
                                           "error, Restart software !"});
    QCOMPARE(Text(w, "LabelVer"), QStringLiteral(" Ver. FIRM : 3.5"));
    QCOMPARE(w.station().Identity().Version, 3.5);
    // The cooling page, which depends on the model, stays hidden.
    QVERIFY(!TabVisible(w, "TabSheetCCDCool"));
    const QStringList log = station.log();
    const int version = IndexOf(log, "Startup ->  Ver. FIRM : 3.5");
    QVERIFY(version >= 0);
    // The two lines right after the version are the firmware check and then the fatal error, with
    // no camera type logged.
    QCOMPARE(log[version + 1], QStringLiteral("Firmware > 2.0"));
    QCOMPARE(log[version + 2],
             QStringLiteral("Issue with data link (FATAL ERROR) : Range check error"));
    QVERIFY(IndexOf(log, "Camera Type : ") < 0);
  }

  // Either the settings file is made read-only or a folder stands at its path; in both cases it
  // cannot be written.
  void settingsThatCannotBeWrittenStopNothing_data() {
    QTest::addColumn<bool>("folderInItsPlace");
    QTest::newRow("a file made read-only") << false;
    QTest::newRow("a folder in its place") << true;
  }

  // Settings that cannot be written stop nothing: the history is loaded, the board connected
  // and polled, a suspend and a resume save, "Apply" sets the axis, the periodic save goes on
  // and the close saves the readings after the records the file held. The refusal is logged
  // once, and a file made read-only is left as it was.
  void settingsThatCannotBeWrittenStopNothing() {
    QFETCH(bool, folderInItsPlace);
    Fixture station(3);
    // The older records are saved first, so the start loads them before its first poll.
    const TTinfosRec older = GenerateHistory(Now() - 1, 5, 600);
    {
      HistoryStore store(station.folder.path());
      store.SaveHistory(older, kHistoryFileName);
    }
    const auto ini = station.folder / "VeskLevel.ini";
    // Written by hand: the start's time window has keys to add to it.
    const std::string text = "[COM]\r\nValue=3\r\n";
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    // A folder at the settings path cannot be opened as a file at all.
    if (folderInItsPlace) {
      std::filesystem::create_directory(ini);
    } else {
      std::ofstream(ini, std::ios::binary) << text;
      // Made read-only after writing, so the start can read the text but not add keys to it.
      std::filesystem::permissions(ini, readOnly);
    }
    TMAINForm& w = station.open();
    QCOMPARE(station.messages, QStringList{});
    QVERIFY(w.station().Connected());
    // The loaded records plus the reading taken at connection.
    QCOMPARE(w.station().Datas().size(), older.size() + 1);
    w.WMPowerBroadcast(4);
    w.WMPowerBroadcast(7);
    // One more reading, so the close has older.size() + 2 records to save.
    w.PollDevice(true);
    Find<TNumberEdit>(w, "NumberEditAmpsMin").setText(QStringLiteral("10"));
    Find<TNumberEdit>(w, "NumberEditAmpsMax").setText(QStringLiteral("90"));
    Find<QPushButton>(w, "ButtonApplyRHYscale").click();
    // Apply still sets the chart's axis to the typed range, although the settings cannot be saved.
    QCOMPARE(test::Chart(w, "ChartRH").yAxis->range(), QCPRange(10, 90));
    w.TimerSavPeriodicTimer();
    QCOMPARE(station.log().last(), QStringLiteral("Data period recording OK -- each mins "));
    w.close();

    const QStringList log = station.log();
    QCOMPARE(log.last(), QStringLiteral("Application closed"));
    // However many writes were tried, the refusal is logged exactly once.
    QCOMPARE(log.filter(QStringLiteral("could not be written")),
             QStringList{QString::fromStdString(
                 "Settings could not be written -> Unable to write to " + ini.string())});
    TTinfosRec saved;
    LoadHistory(station.folder / "DatasVesk.bin", kCurrentHistoryTag, saved);
    // The older records keep their place at the front, in order, followed by the two new readings.
    QCOMPARE(saved.size(), older.size() + 2);
    QCOMPARE(saved.front().Date, older.front().Date);
    QCOMPARE(saved[older.size() - 1].Date, older.back().Date);
    if (!folderInItsPlace) {
      // The read-only file still holds exactly the text written above, and its permissions are
      // unchanged.
      QCOMPARE(test::ReadFile(ini), text);
      QVERIFY(std::filesystem::status(ini).permissions() == readOnly);
    }
  }

  // Each row names a field, the text typed, the text shown after leaving the field, and the
  // message raised, empty when there is none.
  void numberFieldsCheckTheirTextWhenLeft_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("decimal") << "EditMaxY_V"
                             << "12.50"
                             << "12.5"
                             << "";
    QTest::newRow("expression") << "EditMaxY_V"
                                << "2*3"
                                << "6"
                                << "";
    // 70 exceeds the field's maximum of 60, so the message names that limit and the typed text
    // stays.
    QTest::newRow("too large") << "EditMaxY_V"
                               << "70"
                               << "70"
                               << "Figure too large compared to :60";
    QTest::newRow("not an expression") << "EditMaxY_V"
                                       << "1+a"
                                       << "1+a"
                                       << "Invalid input !";
    // The power level takes whole numbers only. An expression that yields one, such as (4+6)*5 =
    // 50, is replaced by its value.
    QTest::newRow("whole number") << "NumberEditPower_Level"
                                  << "2.5"
                                  << "2.5"
                                  << "2.5 is not a integer figure !";
    QTest::newRow("whole expression") << "NumberEditPower_Level"
                                      << "(4+6)*5"
                                      << "50"
                                      << "";
  }

  void numberFieldsCheckTheirTextWhenLeft() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Fixture station(3);
    TMAINForm& w = station.open();
    // The window must be shown and active for focus changes, and so the check on leaving a field,
    // to happen.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* edit = w.findChild<TNumberEdit*>(field);
    QVERIFY(edit);
    // The config page is made current, so the field is on the visible page and can take the focus.
    Find<QTabWidget>(w, "PageControl").setCurrentWidget(&Find<QWidget>(w, "TabSheetConfig"));
    edit->show();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    QTest::keyClicks(edit, typed);
    Find<QCheckBox>(w, "CheckBoxLock_translate").setFocus();  // leaving runs the check
    // A text that passes lets the focus move on, and the field shows its value, for example 12.50
    // as 12.5 and 2*3 as 6.
    if (message.isEmpty()) {
      QTRY_VERIFY(!edit->hasFocus());
      QVERIFY(station.messages.isEmpty());
    } else {
      QTRY_COMPARE(station.messages, QStringList{message});
      QTRY_VERIFY(edit->hasFocus());  // the focus comes back for a correction
    }
    QCOMPARE(edit->text(), shown);
  }
};

VESK_WINDOW_TEST(MainWindowTest);
#include "main_window_test.moc"
