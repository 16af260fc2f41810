/*
 * Exercises TSettingsFile against a real INI file in a temporary folder: a Read snapshot supplies
 * stored values or defaults, and each Write or SaveSettings call changes the keys it owns and
 * keeps the rest. The tests pin the exact bytes a first run leaves, case-insensitive matching of
 * hand-written sections and keys, fallbacks for malformed values, owner-only permissions once a
 * password is stored, refused writes that return false and log once per run, and removal of a
 * killed writer's temporary file. The permission and fork-based tests use POSIX calls and are
 * built only off Windows.
 */
#include "settings/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>

#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

using test::LogCapture;
using test::ReadFile;
using test::TempFolder;
using ::testing::ElementsAre;

constexpr double kBuiltInGain = 157.23270440251574;  // 1 / 0.00636
constexpr double kBuiltInOffset = 0.1515;

// Each reader gives its built-in default when there is no file. The gain and offset readers take
// the default as an argument and hand that same value back.
TEST(SettingsFile, DefaultsInAnEmptyFolder) {
  TempFolder folder;
  const TSettingsSnapshot settings = TSettingsFile(folder.path()).Read();
  EXPECT_EQ(settings.ReadComNum(), 3);
  const TTimeWindowSetting window = settings.ReadTimeWindow();
  EXPECT_DOUBLE_EQ(window.minX, 1.0);
  EXPECT_DOUBLE_EQ(window.maxX, 0.1);
  EXPECT_THAT(window.formats, ::testing::Each("dd/mm hh"));
  EXPECT_EQ(settings.ReadYScale(TValueAxis::Temp), (TYScaleSetting{true, 0, 50}));
  EXPECT_EQ(settings.ReadYScale(TValueAxis::RH), (TYScaleSetting{true, 0, 100}));
  EXPECT_EQ(settings.ReadHumiditySensorGain(kBuiltInGain), kBuiltInGain);
  EXPECT_EQ(settings.ReadHumiditySensorOffset(kBuiltInOffset), kBuiltInOffset);
  EXPECT_EQ(settings.ReadFtpIntervall(), 5);
  const auto ftp = settings.ReadFtpCredentials();
  EXPECT_EQ(ftp.Host, "127.0.0.1");
  EXPECT_EQ(ftp.User, "Websrv");
  EXPECT_EQ(ftp.Pass, "tovar82");
  EXPECT_EQ(ftp.RemotePath, "/general/");
  EXPECT_TRUE(ftp.Passive);
  EXPECT_FALSE(ftp.TLS);
  EXPECT_EQ(ftp.Port, 21);
  EXPECT_FALSE(settings.ReadFtpScheduled());
  EXPECT_TRUE(settings.ReadAutostart());
  EXPECT_TRUE(settings.ReadAutoReconnect());
  EXPECT_EQ(settings.ReadReconnectPeriod(), 30);
  EXPECT_FALSE(settings.ReadFastSpeed());
  EXPECT_EQ(settings.ReadSavePeriod(), 900);
  EXPECT_EQ(settings.ReadIpEchoUrl("http://built.in/"), "http://built.in/");
  EXPECT_FALSE(settings.ReadWholeWindow());
  EXPECT_FALSE(std::filesystem::exists(folder / "VeskLevel.ini")) << "reads create nothing";
}

// The start writes the time window, the first save everything else: the file a first run
// leaves behind.
TEST(SettingsFile, FirstRunWritesEveryWrittenKey) {
  TempFolder folder;
  TSettingsFile settings(folder.path());
  const TSettingsSnapshot stored = settings.Read();
  // The time-window write comes first, so its five sections lead the file and SaveSettings's
  // sections follow in the expected text.
  settings.WriteTimeWindow(stored.ReadTimeWindow());
  TSavedSettings saved;
  saved.comNum = stored.ReadComNum();
  saved.temp = stored.ReadYScale(TValueAxis::Temp);
  saved.rh = stored.ReadYScale(TValueAxis::RH);
  saved.autostart = stored.ReadAutostart();
  saved.ftp = stored.ReadFtpCredentials();
  saved.humiditySensorGain = stored.ReadHumiditySensorGain(kBuiltInGain);
  saved.humiditySensorOffset = stored.ReadHumiditySensorOffset(kBuiltInOffset);
  settings.SaveSettings(saved);

  // The expected bytes show CRLF endings, booleans as 1 and 0, and the gain rounded to 15
  // significant digits. No FTP Port line is written, since the file had none.
  EXPECT_EQ(ReadFile(folder / "VeskLevel.ini"),
            "[Temp_scale]\r\nXmin=1\r\nXmax=0.1\r\ntext=dd/mm hh\r\n"
            "Y_fixed=1\r\nYmin=0\r\nYmax=50\r\n"
            "[RH_scale]\r\nXmin=1\r\nXmax=0.1\r\ntext=dd/mm hh\r\n"
            "Y_fixed=1\r\nYmin=0\r\nYmax=100\r\n"
            "[Press_scale]\r\nXmin=1\r\nXmax=0.1\r\ntext=dd/mm hh\r\n"
            "[Press_WinDir]\r\nXmin=1\r\nXmax=0.1\r\ntext=dd/mm hh\r\n"
            "[Press_WinSpeed]\r\nXmin=1\r\nXmax=0.1\r\ntext=dd/mm hh\r\n"
            "[COM]\r\nValue=3\r\n"
            "[Misc]\r\nAutostart=1\r\n"
            "[FTP]\r\nHost=127.0.0.1\r\nUser=Websrv\r\nPass=tovar82\r\n"
            "RemotePath=/general/\r\nPassive=1\r\nTLS=0\r\n"
            "[Humidity sensor]\r\nGain=157.232704402516\r\nOffset=0.1515\r\n");
  // The gain reads back as the rounded 15-digit value rather than kBuiltInGain, so a round trip
  // through the file drops the last digits.
  EXPECT_EQ(settings.Read().ReadHumiditySensorGain(0), 157.232704402516);
}

TEST(SettingsFile, FileEditedByHand) {
  TempFolder folder;
  // Names differ in case from the program's own. [PressScale] supplies the press chart's format,
  // and the later [Press_scale] is never read: the first matching section wins.
  std::ofstream(folder / "VeskLevel.ini", std::ios::binary)
      << "[com]\r\nVALUE=0x0A\r\n"
         "[TEMP_SCALE]\r\nxmin=2.5\r\nY_FIXED=2\r\nYmin=abc\r\nYmax=1.2.3\r\ntext=hh:mm\r\n"
         "[rh_Scale]\r\nY_fixed=0\r\nYmin=,5\r\nYmax=\r\n"
         "[PressScale]\r\ntext=dd hh\r\n"
         "[Press_scale]\r\ntext=never read\r\n"
         "[humidity SENSOR]\r\nGain=160\r\nOffset=0,2\r\n"
         "[Ftp]\r\nintervall=-1\r\nhost = ftp.example.org \r\nPassive=yes\r\ntls=2\r\n"
         "[misc]\r\nautostart=0\r\nIPECHOURL=http://127.0.0.1:8080/\r\n";
  TSettingsFile settings(folder.path());
  const TSettingsSnapshot stored = settings.Read();
  // VALUE=0x0A reads as 10, because integers accept a 0x hexadecimal prefix.
  EXPECT_EQ(stored.ReadComNum(), 10);
  const TTimeWindowSetting window = stored.ReadTimeWindow();
  EXPECT_EQ(window.minX, 2.5);
  EXPECT_EQ(window.formats[static_cast<std::size_t>(TTimeChart::Temp)], "hh:mm");
  EXPECT_EQ(window.formats[static_cast<std::size_t>(TTimeChart::RH)], "dd/mm hh");
  EXPECT_EQ(window.formats[static_cast<std::size_t>(TTimeChart::Press)], "dd hh");
  // Y_FIXED=2 reads as true, and the unparsable Ymin=abc and Ymax=1.2.3 fall back to 0 and 50. In
  // rh_Scale, Y_fixed=0 is false, and ",5" and the empty Ymax also fall back.
  EXPECT_EQ(stored.ReadYScale(TValueAxis::Temp), (TYScaleSetting{true, 0, 50}));
  EXPECT_EQ(stored.ReadYScale(TValueAxis::RH), (TYScaleSetting{false, 0, 100}));
  EXPECT_EQ(stored.ReadHumiditySensorGain(kBuiltInGain), 160);
  EXPECT_EQ(stored.ReadHumiditySensorOffset(0.2), 0.2) << "the value held is the default";
  // A negative interval is returned as written, so no range check is applied to it.
  EXPECT_EQ(stored.ReadFtpIntervall(), -1);
  const auto ftp = stored.ReadFtpCredentials();
  // Spaces around key and value are trimmed. Passive=yes is not a number and keeps the default
  // true, while tls=2 is nonzero and reads true.
  EXPECT_EQ(ftp.Host, "ftp.example.org");
  EXPECT_EQ(ftp.User, "Websrv");
  EXPECT_TRUE(ftp.Passive);
  EXPECT_TRUE(ftp.TLS);
  EXPECT_FALSE(stored.ReadFtpScheduled());
  EXPECT_FALSE(stored.ReadAutostart());
  EXPECT_EQ(stored.ReadIpEchoUrl("http://built.in/"), "http://127.0.0.1:8080/");

  // Writes land in the sections as the hand spelled them.
  settings.WriteYBounds(TValueAxis::Temp, 30, 10);
  settings.WriteFtpIntervall(0);
  settings.WriteFtpScheduled(true);
  settings.WriteWholeWindow(true);
  EXPECT_TRUE(settings.Read().ReadWholeWindow());
  const std::string text = ReadFile(folder / "VeskLevel.ini");
  EXPECT_NE(text.find("[TEMP_SCALE]\r\nxmin=2.5\r\nY_FIXED=2\r\nYmin=30\r\nYmax=10\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("[Ftp]\r\nintervall=0\r\n"), std::string::npos);
  EXPECT_NE(text.find("tls=2\r\nScheduled=1\r\n"), std::string::npos);
  EXPECT_TRUE(settings.Read().ReadFtpScheduled());
  EXPECT_NE(
      text.find("[misc]\r\nautostart=0\r\nIPECHOURL=http://127.0.0.1:8080/\r\nWholeWindow=1\r\n"),
      std::string::npos);
  // No second section in the program's own spelling was added.
  EXPECT_EQ(text.find("[Temp_scale]"), std::string::npos);
  EXPECT_EQ(text.find("[FTP]"), std::string::npos);
}

// The port is set by hand only: read at start, kept by every save; a port no server can
// listen on is the usual 21.
TEST(SettingsFile, FtpPortSetByHand) {
  // 0x835 is 2101. Zero, values above 65535, negatives and text all read as 21.
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"2121", 2121}, {"0x835", 2101}, {"65535", 65535}, {"0", 21},
      {"65536", 21},  {"-21", 21},     {"ftp", 21},
  };
  for (const auto& [text, port] : cases) {
    SCOPED_TRACE(text);
    TempFolder folder;
    std::ofstream(folder / "VeskLevel.ini", std::ios::binary) << "[FTP]\r\nPort=" << text << "\r\n";
    TSettingsFile settings(folder.path());
    EXPECT_EQ(settings.Read().ReadFtpCredentials().Port, port);
    TSavedSettings saved;
    saved.ftp = settings.Read().ReadFtpCredentials();
    settings.SaveSettings(saved);
    EXPECT_EQ(TSettingsFile(folder.path()).Read().ReadFtpCredentials().Port, port);
    // Saving leaves the Port line's text as written, even when it read as 21, for example
    // "Port=0".
    EXPECT_NE(ReadFile(folder / "VeskLevel.ini").find(std::string("Port=") + text + "\r\n"),
              std::string::npos);
  }
}

// The reconnection, speed and save keys as an operator may write them by hand.
TEST(SettingsFile, ReconnectionSpeedAndSaveKeys) {
  struct Case {
    const char* misc;
    bool autoReconnect;
    double period;
    bool fast;
    double savePeriod;
  };
  // A nonzero integer reads true and a non-number keeps the default. Periods accept fractions such
  // as 0.25 and 0.5, but zero, negatives, 0.01, text and 1e9 fall back to 30 and 900, while 86400
  // is still a valid save period.
  const Case cases[] = {
      {"AutoReconnect=0\r\nReconnectPeriod=5\r\nSpeed=1\r\nSavePeriod=60\r\n", false, 5, true, 60},
      {"autoreconnect=2\r\nreconnectperiod=0.25\r\nSPEED=0\r\nsaveperiod=0.5\r\n", true, 0.25,
       false, 0.5},
      {"AutoReconnect=no\r\nReconnectPeriod=0\r\nSpeed=yes\r\nSavePeriod=0\r\n", true, 30, false,
       900},
      {"ReconnectPeriod=-3\r\nSavePeriod=-3\r\n", true, 30, false, 900},
      {"ReconnectPeriod=0.01\r\nSavePeriod=0.01\r\n", true, 30, false, 900},
      {"ReconnectPeriod=1e9\r\nSavePeriod=86400\r\n", true, 30, false, 86400},
      {"ReconnectPeriod=abc\r\nSavePeriod=1e9\r\n", true, 30, false, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misc);
    TempFolder folder;
    std::ofstream(folder / "VeskLevel.ini", std::ios::binary) << "[Misc]\r\n" << c.misc;
    const TSettingsFile settings(folder.path());
    EXPECT_EQ(settings.Read().ReadAutoReconnect(), c.autoReconnect);
    EXPECT_EQ(settings.Read().ReadReconnectPeriod(), c.period);
    EXPECT_EQ(settings.Read().ReadFastSpeed(), c.fast);
    EXPECT_EQ(settings.Read().ReadSavePeriod(), c.savePeriod);
  }
}

// A file holding the broker's password: readable by its owner only (permissions are POSIX).
void ExpectOwnerOnly([[maybe_unused]] const std::filesystem::path& file) {
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the broker's password is for the owner's eyes only";
#endif
}

// The first block runs on an empty folder, so all three readers give their defaults before any
// file exists.
TEST(SettingsFile, ObservatoryIntegrations) {
  TempFolder folder;
  {
    const TSettingsFile settings(folder.path());
    EXPECT_EQ(settings.Read().ReadAlpaca(),
              (TAlpacaSettings{false, 11111, "127.0.0.1", 90, 2.0, ""}));
    EXPECT_EQ(settings.Read().ReadWeb(),
              (TWebSettings{false, 8080, "127.0.0.1", "", false, false}));
    // An empty topic stands for vesk/<serial number>.
    EXPECT_EQ(settings.Read().ReadMqtt(), (TMqttSettings{false, "127.0.0.1", 1883, "", "", ""}));
  }

  // As the operator writes them by hand; the posting password left empty, so only the
  // broker's password makes the file private.
  const auto file = folder / "VeskLevel.ini";
  // PORT=0x2B67 is 11111, the default port. The malformed DewMargin keeps 2, and Hosts comes back
  // verbatim with its case and spaces.
  std::ofstream(file, std::ios::binary)
      << "[FTP]\r\nPass=\r\n"
         "[alpaca]\r\nenabled=1\r\nPORT=0x2B67\r\nBind=0.0.0.0\r\nUnsafeHumidity=85.5\r\n"
         "DewMargin=abc\r\nHosts=Dome.lan, camera.lan\r\n"
         "[Web]\r\nEnabled=1\r\nHosts=vesk.example.org\r\nSecure=1\r\nTrustProxy=1\r\n"
         "[Mqtt]\r\nEnabled=1\r\nHost=broker.local\r\nPort=8883\r\nUser=vesk\r\n"
         "Pass=s3cret\r\nTopic=observatory/camera\r\n";
#ifndef _WIN32
  ::chmod(file.c_str(), 0644);
#endif
  // The file starts at 0644, so the owner-only check below proves that a write narrowed it.
  TSettingsFile settings(folder.path());
  EXPECT_EQ(settings.Read().ReadAlpaca(),
            (TAlpacaSettings{true, 11111, "0.0.0.0", 85.5, 2.0, "Dome.lan, camera.lan"}))
      << "a malformed margin reads as its default";
  EXPECT_EQ(settings.Read().ReadWeb(),
            (TWebSettings{true, 8080, "127.0.0.1", "vesk.example.org", true, true}));
  EXPECT_EQ(settings.Read().ReadMqtt(),
            (TMqttSettings{true, "broker.local", 8883, "vesk", "s3cret", "observatory/camera"}));

  // A write unrelated to MQTT must still leave the file owner-only, because the file holds the
  // broker's password.
  settings.WriteFtpScheduled(false);
  ExpectOwnerOnly(file);
}

// The window's group writes both sections whole; what it stores reads back the same, the other
// sections and the lines the program does not know stay as they were.
TEST(SettingsFile, ObservatoryIntegrationsWritten) {
  TempFolder folder;
  const auto file = folder / "VeskLevel.ini";
  // A comment line and an unknown key inside [Alpaca] must survive WriteIntegrations writing that
  // section.
  std::ofstream(file, std::ios::binary) << "[COM]\r\nValue=4\r\n; kept\r\n[Alpaca]\r\nOwn=1\r\n";
  TSettingsFile settings(folder.path());
  const TAlpacaSettings alpaca{true, 11112, "0.0.0.0", 80.5, 1.5, ""};
  // The password holds "=" and ";", which must round-trip without being read as a separator or a
  // comment.
  const TMqttSettings mqtt{true, "broker.local", 8883, "vesk", "p=ss;word", "observatory/cam"};
  settings.WriteIntegrations(alpaca, mqtt);
  EXPECT_EQ(settings.Read().ReadAlpaca(), alpaca);
  EXPECT_EQ(settings.Read().ReadMqtt(), mqtt);
  EXPECT_EQ(settings.Read().ReadComNum(), 4);
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("; kept"), std::string::npos);
  EXPECT_NE(text.find("Own=1"), std::string::npos);
  ExpectOwnerOnly(file);
}

TEST(SettingsFile, ComDevice) {
  TempFolder folder;
  TSettingsFile settings(folder.path());
  // The test sets a device path, shows that SaveSettings keeps it while the port number changes,
  // then clears it by writing an empty path.
  EXPECT_EQ(settings.Read().ReadComDevice(), "") << "none: the port number counts";
  settings.WriteComDevice("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  EXPECT_EQ(settings.Read().ReadComDevice(),
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  // The monitor's save keeps the choice.
  TSavedSettings saved;
  saved.comNum = 5;
  settings.SaveSettings(saved);
  EXPECT_EQ(settings.Read().ReadComNum(), 5);
  EXPECT_EQ(settings.Read().ReadComDevice(),
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  settings.WriteComDevice("");
  EXPECT_EQ(settings.Read().ReadComDevice(), "");
}

#ifndef _WIN32
// Each writer, with values the file does not hold yet (a write that changes nothing does not
// touch the file).
const std::pair<const char*, std::function<bool(TSettingsFile&)>> kEveryWriter[] = {
    {"WriteTimeWindow",
     [](TSettingsFile& f) {
       // Five formats, one per chart section, all unlike the defaults, so the write must change
       // the file.
       return f.WriteTimeWindow({2, 0.5, {"hh:mm", "hh:mm", "hh:mm", "hh:mm", "hh:mm"}});
     }},
    {"WriteYBounds", [](TSettingsFile& f) { return f.WriteYBounds(TValueAxis::RH, 10, 90); }},
    {"WriteFtpIntervall", [](TSettingsFile& f) { return f.WriteFtpIntervall(9); }},
    {"WriteFtpScheduled", [](TSettingsFile& f) { return f.WriteFtpScheduled(true); }},
    {"WriteWholeWindow", [](TSettingsFile& f) { return f.WriteWholeWindow(true); }},
    {"WriteComDevice", [](TSettingsFile& f) { return f.WriteComDevice("/dev/ttyUSB0"); }},
    {"WriteIntegrations",
     [](TSettingsFile& f) {
       return f.WriteIntegrations({true, 11112, "0.0.0.0", 80, 1.5, ""},
                                  {true, "broker.local", 1883, "", "", ""});
     }},
    {"SaveSettings",
     [](TSettingsFile& f) {
       TSavedSettings saved;
       saved.comNum = 4;
       return f.SaveSettings(saved);
     }},
};

// A settings file its user made read-only, or one whose folder is gone, refuses every write:
// nothing is raised, the file stays as it was, and the first refusal of a run (of a log file)
// is logged, once, whichever object of the file wrote.
TEST(SettingsFile, RefusedWritesNeverRaiseAndAreLoggedOncePerRun) {
  // The outer loop runs once on the read-only file and once on a folder that never existed. The
  // inner loop runs twice, each time with a new LogCapture standing for a run.
  TempFolder folder;
  const auto file = folder / "VeskLevel.ini";
  std::ofstream(file, std::ios::binary) << "[FTP]\r\nintervall=7\r\n";
  ::chmod(file.c_str(), 0444);
  const std::filesystem::path gone = folder / "gone";
  for (const auto& settingsFolder : {folder.path(), gone}) {
    SCOPED_TRACE(settingsFolder.string());
    const std::string refused = "Settings could not be written -> Unable to write to " +
                                (settingsFolder / "VeskLevel.ini").string();
    for (int run = 0; run < 2; ++run) {
      LogCapture log(folder.path());
      for (const auto& [name, write] : kEveryWriter) {
        // A new TSettingsFile for each writer shows that the once-per-run log is shared across
        // objects.
        TSettingsFile settings(settingsFolder);
        bool written = true;
        EXPECT_NO_THROW(written = write(settings)) << name;
        // Each writer reports a refusal by returning false, never by throwing.
        EXPECT_FALSE(written) << name;
      }
      // Exactly one line per run: later refusals in the same run are not logged.
      EXPECT_THAT(log.texts(), ElementsAre(refused)) << "run " << run;
    }
  }
  EXPECT_EQ(ReadFile(file), "[FTP]\r\nintervall=7\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  // A refused write in a missing folder must not create that folder.
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_EQ(TSettingsFile(folder.path()).Read().ReadFtpIntervall(), 7);
}

// Lists the names in folder whose extension is .tmp, without recursing.
std::vector<std::string> TemporariesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".tmp") {
      names.push_back(entry.path().filename().string());
    }
  }
  return names;
}

// A writer killed in the middle of a save leaves its temporary file beside the settings
// file; the next opening removes it, and leaves alone the one of a writer still running.
TEST(SettingsFile, OpeningRemovesTheTemporaryOfAKilledWriter) {
  TempFolder folder;
  TSettingsFile(folder.path()).WriteFtpIntervall(7);
  const std::string saved = ReadFile(folder / "VeskLevel.ini");

  // The writer's file size limit kills it (SIGXFSZ) while it writes the new content.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The 8-byte limit lets the write begin, but SIGXFSZ arrives once the temporary grows past it.
    // That signal's default action ends the child before _exit runs.
    const rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      TSettingsFile(folder.path()).WriteFtpIntervall(9);
    } catch (...) {
    }
    // _exit keeps the forked child from running the atexit handlers and test teardown it
    // inherited, and it is reached only if the signal did not kill the child.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const auto left = TemporariesIn(folder.path());
  ASSERT_EQ(left.size(), 1u) << "the killed writer's temporary";
  // The temporary is named after the settings file with a leading dot, then the writer's pid and a
  // counter, which lets the opener tell whether its writer is alive.
  EXPECT_TRUE(left[0].starts_with(".VeskLevel.ini." + std::to_string(writer) + ".")) << left[0];

  // A writer that still runs, and names that are not a writer's temporary.
  int hold[2];
  // The second child blocks on the pipe until the parent closes the write end, so its pid stays
  // alive while the settings are opened.
  ASSERT_EQ(pipe(hold), 0);
  const pid_t running = fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    close(hold[1]);
    char end = 0;
    [[maybe_unused]] const auto got = read(hold[0], &end, 1);
    _exit(0);
  }
  close(hold[0]);
  // These are kept: a live writer's temporary, another file's, one without the counter and one
  // without the leading dot. Only the exact pattern with a dead pid is removed.
  const std::vector<std::string> kept = {
      ".VeskLevel.ini." + std::to_string(running) + ".0.tmp",
      ".Other.ini." + std::to_string(writer) + ".0.tmp",
      ".VeskLevel.ini." + std::to_string(writer) + ".tmp",
      "VeskLevel.ini." + std::to_string(writer) + ".0.tmp",
  };
  for (const std::string& name : kept) {
    std::ofstream(folder / name) << "x";
  }

  const TSettingsFile settings(folder.path());
  EXPECT_EQ(settings.Read().ReadFtpIntervall(), 7);
  EXPECT_EQ(ReadFile(folder / "VeskLevel.ini"), saved);
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / left[0]));

  // Closing the write end gives the child end-of-file, so it exits and is reaped.
  close(hold[1]);
  waitpid(running, &status, 0);
}
#endif

}  // namespace
}  // namespace vesk
