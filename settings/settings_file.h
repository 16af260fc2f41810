#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "settings/chart_settings.h"
#include "settings/ftp_credentials.h"
#include "settings/ini_file.h"
#include "settings/settings_snapshot.h"

namespace vesk {

// Everything SaveSettings stores.
struct TSavedSettings {
  int comNum = 0;
  TYScaleSetting temp;
  TYScaleSetting rh;
  bool autostart = true;
  TFTPCredentials ftp;
  double humiditySensorGain = 0;
  double humiditySensorOffset = 0;
};

// Logged with the reason when a write of the settings file fails, once per run.
inline constexpr const char* kSettingsWriteFailedText = "Settings could not be written -> ";

// "VeskLevel.ini" in the program's folder: the one store of a program's settings, held by what
// composes the program (the window's FileIni, serve, the INDI driver) and handed to what needs
// its values. Read parses the file once into typed values; the writers below are the only
// way into the file, and each write reaches the file at once. The file is readable by its owner
// only once it holds the posting or the broker's password.
//
// A write never stops the program: one the file refuses (a read-only file or folder, a full
// disk) leaves the file as it was and returns false, and the first refusal of a run (of a
// log file) is logged, kSettingsWriteFailedText + the reason. A file its user made read-only
// is never replaced.
class TSettingsFile {
 public:
  // Removes the temporary files a writer killed in the middle of a save left beside the file.
  explicit TSettingsFile(const std::filesystem::path& folder);

  const std::filesystem::path& path() const { return ini_.path(); }

  // The file as it is now, parsed once: read it again to see a later write or a hand edit.
  TSettingsSnapshot Read() const;

  // SetTimeWindow: the shared window and every chart's format into the five write sections.
  bool WriteTimeWindow(const TTimeWindowSetting& window);
  // The forced bounds of one value axis, written before they are checked.
  bool WriteYBounds(TValueAxis axis, double min, double max);
  bool WriteFtpIntervall(long long minutes);
  bool WriteFtpScheduled(bool scheduled);
  // The plot option, written when the operator changes it.
  bool WriteWholeWindow(bool on);
  // The device chosen in the connection bar; empty removes the choice (the port number
  // counts again).
  bool WriteComDevice(const std::string& device);
  // Both sections whole, with one replacement of the file: all is stored or nothing. The
  // values are checked before (integration_checks.h).
  bool WriteIntegrations(const TAlpacaSettings& alpaca, const TMqttSettings& mqtt);
  // SaveSettings, in its order, with one replacement of the file.
  bool SaveSettings(const TSavedSettings& settings);

 private:
  // One replacement of the file; a failure reported, never raised.
  bool Store(const std::vector<TIniValue>& values);

  TIniFile ini_;
};

}  // namespace vesk
