#pragma once

#include <string>

#include "settings/chart_settings.h"
#include "settings/ftp_credentials.h"
#include "settings/ini_values.h"
#include "settings/integration_settings.h"

namespace vesk {

// What "VeskLevel.ini" held when TSettingsFile::Read read it, parsed once: one typed reader
// per setting, with its default. A missing or unreadable file reads as the defaults.
class TSettingsSnapshot {
 public:
  explicit TSettingsSnapshot(TIniValues values);

  int ReadComNum() const;
  // "COM" "Device": the device the monitor and serve open in place of the port number's
  // (Station::SetDevice); empty when none is set.
  std::string ReadComDevice() const;
  // The days before and after now shown on the time axes, shared by the five charts, and each
  // chart's time label format, read from its own section: for the pressure and wind charts
  // that is not the section the time window writes to.
  TTimeWindowSetting ReadTimeWindow() const;
  TYScaleSetting ReadYScale(TValueAxis axis) const;
  // The default is the value the program holds when the key is read.
  double ReadHumiditySensorGain(double held) const;
  double ReadHumiditySensorOffset(double held) const;
  // Minutes, as stored; a negative value is the posting interval's to refuse.
  int ReadFtpIntervall() const;
  TFTPCredentials ReadFtpCredentials() const;
  // Whether the schedule timer uploads every interval.
  bool ReadFtpScheduled() const;
  bool ReadAutostart() const;
  bool ReadAutoReconnect() const;
  // Seconds, from a tenth of a second to a day; anything else reads as the default.
  double ReadReconnectPeriod() const;
  // Fast mode: polls every second instead of every 10 s.
  bool ReadFastSpeed() const;
  // The periodic save's period in seconds, from a tenth of a second to a day; anything else
  // reads as the default 15 minutes.
  double ReadSavePeriod() const;
  std::string ReadIpEchoUrl(const std::string& builtIn) const;
  bool ReadWholeWindow() const;
  // Read at start; the window's observatory group writes them.
  TAlpacaSettings ReadAlpaca() const;
  TMqttSettings ReadMqtt() const;
  TWebSettings ReadWeb() const;

 private:
  TIniValues ini_;
};

}  // namespace vesk
