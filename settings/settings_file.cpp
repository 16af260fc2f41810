/*
 * Maps the program's setting groups to INI keys and writes them through one TIniFile. Each writer
 * builds a list of section, key and text triples and hands it to Store, so a group is written with
 * one replacement of the file; Store turns any exception into false, and ReportWriteFailure logs
 * only the first failure per log file. Reading goes the other way, through a TSettingsSnapshot
 * built from a fresh Read.
 */
#include "settings/settings_file.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "common/event_log.h"
#include "settings/settings_keys.h"

namespace vesk {
namespace keys = settings_keys;
namespace {

// In TTimeChart order.
constexpr const char* kWriteSections[kTimeChartCount] = {
    keys::kTempScale, keys::kRHScale, keys::kPressScale, keys::kPressWinDir, keys::kPressWinSpeed};

// Once per run, a run being one log file: a file that refuses one write refuses the next
// ones too, and the time window is written after every poll.
void ReportWriteFailure(const std::string& reason) {
  // Shared by every TSettingsFile in the process, so two stores failing in the same run still log
  // once.
  static std::mutex mutex;
  static std::optional<std::filesystem::path> reportedIn;
  {
    std::lock_guard lock(mutex);
    const std::filesystem::path log = LogFilePath();
    // The log file path marks a run: a second failure under the same path returns here, and once
    // LogFilePath names a new file the next failure is logged again.
    if (reportedIn == log) {
      return;
    }
    reportedIn = log;
  }
  // Logged outside the lock so a slow log write does not hold up other reporters.
  WriteLog(kSettingsWriteFailedText + reason);
}

// Adds the three keys of one forced value axis, Y_fixed, Ymin and Ymax, to the section
// YScaleSection picks.
void AddYScale(std::vector<TIniValue>& values, TValueAxis axis, const TYScaleSetting& scale) {
  values.push_back({keys::YScaleSection(axis), keys::kYFixed, TIniFile::BoolText(scale.fixed)});
  values.push_back({keys::YScaleSection(axis), keys::kYmin, TIniFile::FloatText(scale.min)});
  values.push_back({keys::YScaleSection(axis), keys::kYmax, TIniFile::FloatText(scale.max)});
}

}  // namespace

TSettingsFile::TSettingsFile(const std::filesystem::path& folder)
    : ini_(folder / keys::kFileName, {{keys::kFtp, keys::kPass}, {keys::kMqtt, keys::kPass}}) {
  // What a writer killed in the middle of a save left beside the file.
  ini_.RemoveLeftTemporaries();
}

TSettingsSnapshot TSettingsFile::Read() const {
  return TSettingsSnapshot(ini_.Read());
}

bool TSettingsFile::WriteTimeWindow(const TTimeWindowSetting& window) {
  std::vector<TIniValue> values;
  // Chart i writes into kWriteSections[i]; the pressure and wind charts write into sections other
  // than the ones TSettingsSnapshot reads their formats from.
  for (std::size_t chart = 0; chart < kTimeChartCount; ++chart) {
    // Every section gets the same Xmin and Xmax; only the time label format differs, so five
    // charts make fifteen values in one write.
    values.push_back({kWriteSections[chart], keys::kXmin, TIniFile::FloatText(window.minX)});
    values.push_back({kWriteSections[chart], keys::kXmax, TIniFile::FloatText(window.maxX)});
    values.push_back({kWriteSections[chart], keys::kText, window.formats[chart]});
  }
  return Store(values);
}

bool TSettingsFile::WriteYBounds(TValueAxis axis, double min, double max) {
  return Store({{keys::YScaleSection(axis), keys::kYmin, TIniFile::FloatText(min)},
                {keys::YScaleSection(axis), keys::kYmax, TIniFile::FloatText(max)}});
}

bool TSettingsFile::WriteFtpIntervall(long long minutes) {
  return Store({{keys::kFtp, keys::kIntervall, TIniFile::IntegerText(minutes)}});
}

bool TSettingsFile::WriteFtpScheduled(bool scheduled) {
  return Store({{keys::kFtp, keys::kScheduled, TIniFile::BoolText(scheduled)}});
}

bool TSettingsFile::WriteWholeWindow(bool on) {
  return Store({{keys::kMisc, keys::kWholeWindow, TIniFile::BoolText(on)}});
}

bool TSettingsFile::WriteComDevice(const std::string& device) {
  return Store({{keys::kCom, keys::kDevice, device}});
}

bool TSettingsFile::WriteIntegrations(const TAlpacaSettings& alpaca, const TMqttSettings& mqtt) {
  // Alpaca's Hosts is not among the keys written, so a name list put into the file by hand
  // survives this write.
  return Store({
      {keys::kAlpaca, keys::kEnabled, TIniFile::BoolText(alpaca.Enabled)},
      {keys::kAlpaca, keys::kPort, TIniFile::IntegerText(alpaca.Port)},
      {keys::kAlpaca, keys::kBind, alpaca.Bind},
      {keys::kAlpaca, keys::kUnsafeHumidity, TIniFile::FloatText(alpaca.UnsafeHumidity)},
      {keys::kAlpaca, keys::kDewMargin, TIniFile::FloatText(alpaca.DewMargin)},
      {keys::kMqtt, keys::kEnabled, TIniFile::BoolText(mqtt.Enabled)},
      {keys::kMqtt, keys::kHost, mqtt.Host},
      {keys::kMqtt, keys::kPort, TIniFile::IntegerText(mqtt.Port)},
      {keys::kMqtt, keys::kUser, mqtt.User},
      {keys::kMqtt, keys::kPass, mqtt.Pass},
      {keys::kMqtt, keys::kTopic, mqtt.Topic},
  });
}

bool TSettingsFile::SaveSettings(const TSavedSettings& settings) {
  std::vector<TIniValue> values;
  // Values are appended in a fixed order, COM, the two axes, Misc, FTP, then the humidity sensor,
  // and WriteValues sets them in that order.
  values.push_back({keys::kCom, keys::kValue, TIniFile::IntegerText(settings.comNum)});
  AddYScale(values, TValueAxis::Temp, settings.temp);
  AddYScale(values, TValueAxis::RH, settings.rh);
  values.push_back({keys::kMisc, keys::kAutostart, TIniFile::BoolText(settings.autostart)});
  const TFTPCredentials& ftp = settings.ftp;
  values.push_back({keys::kFtp, keys::kHost, ftp.Host});
  values.push_back({keys::kFtp, keys::kUser, ftp.User});
  values.push_back({keys::kFtp, keys::kPass, ftp.Pass});
  values.push_back({keys::kFtp, keys::kRemotePath, ftp.RemotePath});
  values.push_back({keys::kFtp, keys::kPassive, TIniFile::BoolText(ftp.Passive)});
  values.push_back({keys::kFtp, keys::kTLS, TIniFile::BoolText(ftp.TLS)});
  values.push_back(
      {keys::kHumiditySensor, keys::kGain, TIniFile::FloatText(settings.humiditySensorGain)});
  values.push_back(
      {keys::kHumiditySensor, keys::kOffset, TIniFile::FloatText(settings.humiditySensorOffset)});
  return Store(values);
}

bool TSettingsFile::Store(const std::vector<TIniValue>& values) {
  try {
    // Any std::exception, not only the file's own errors, is caught so no write can stop the
    // program.
    ini_.WriteValues(values);
    return true;
  } catch (const std::exception& e) {
    ReportWriteFailure(e.what());
    return false;
  }
}

}  // namespace vesk
