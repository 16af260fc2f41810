/*
 * Reads every setting group from one TIniValues taken at construction, so all readers see the same
 * reading of the file. Each reader pairs a section and key from settings_keys with its default; a
 * few also bound the value, the FTP port to 1..65535 and the two periods to 0.1..86400 seconds.
 * The aggregate readers build their structs by brace order, so the read order must follow the
 * struct declarations.
 */
#include "settings/settings_snapshot.h"

#include <cstdint>
#include <utility>

#include "settings/settings_keys.h"

namespace vesk {
namespace keys = settings_keys;
namespace {

// The sections the time label formats are read from; the pressure and wind charts read PressScale,
// DirScale and WindScale, not the sections WriteTimeWindow writes to.
const char* ReadSection(TTimeChart chart) {
  switch (chart) {
    case TTimeChart::Temp:
      return keys::kTempScale;
    case TTimeChart::RH:
      return keys::kRHScale;
    case TTimeChart::Press:
      return keys::kPressScaleRead;
    case TTimeChart::WindDir:
      return keys::kDirScaleRead;
    case TTimeChart::WindSpeed:
      return keys::kWindScaleRead;
  }
  // Reached only for a value outside the five enumerators, which then reads the temperature
  // chart's section.
  return keys::kTempScale;
}

// A port no server can listen on is taken for the usual one.
std::uint16_t FtpPort(int port) {
  // Port 0 or 70000 becomes 21; ReadInteger has already turned text beyond int into the default.
  return static_cast<std::uint16_t>(port >= 1 && port <= 65535 ? port : keys::kDefaultPort);
}

}  // namespace

TSettingsSnapshot::TSettingsSnapshot(TIniValues values) : ini_(std::move(values)) {}

int TSettingsSnapshot::ReadComNum() const {
  return ini_.ReadInteger(keys::kCom, keys::kValue, keys::kDefaultComNum);
}

std::string TSettingsSnapshot::ReadComDevice() const {
  return ini_.ReadString(keys::kCom, keys::kDevice, keys::kDefaultComDevice);
}

TTimeWindowSetting TSettingsSnapshot::ReadTimeWindow() const {
  // The window is shared: Xmin and Xmax come from Temp_scale only, 1.0 and 0.1 days when missing,
  // while each chart reads its own format.
  TTimeWindowSetting window{ini_.ReadFloat(keys::kTempScale, keys::kXmin, keys::kDefaultMinX),
                            ini_.ReadFloat(keys::kTempScale, keys::kXmax, keys::kDefaultMaxX),
                            {}};
  for (std::size_t chart = 0; chart < kTimeChartCount; ++chart) {
    window.formats[chart] = ini_.ReadString(ReadSection(static_cast<TTimeChart>(chart)),
                                            keys::kText, keys::kDefaultTimeFormat);
  }
  return window;
}

TYScaleSetting TSettingsSnapshot::ReadYScale(TValueAxis axis) const {
  const bool temp = axis == TValueAxis::Temp;
  // Temperature falls back to 0..50, relative humidity to 0..100; Y_fixed defaults to true for
  // both.
  return {ini_.ReadBool(keys::YScaleSection(axis), keys::kYFixed, keys::kDefaultYFixed),
          ini_.ReadFloat(keys::YScaleSection(axis), keys::kYmin,
                         temp ? keys::kDefaultMinYTemp : keys::kDefaultMinYRH),
          ini_.ReadFloat(keys::YScaleSection(axis), keys::kYmax,
                         temp ? keys::kDefaultMaxYTemp : keys::kDefaultMaxYRH)};
}

// held is the caller's current value, kept when the key is missing or malformed.
double TSettingsSnapshot::ReadHumiditySensorGain(double held) const {
  return ini_.ReadFloat(keys::kHumiditySensor, keys::kGain, held);
}

double TSettingsSnapshot::ReadHumiditySensorOffset(double held) const {
  return ini_.ReadFloat(keys::kHumiditySensor, keys::kOffset, held);
}

int TSettingsSnapshot::ReadFtpIntervall() const {
  return ini_.ReadInteger(keys::kFtp, keys::kIntervall, keys::kDefaultFtpIntervall);
}

TFTPCredentials TSettingsSnapshot::ReadFtpCredentials() const {
  // Brace order follows TFTPCredentials' fields; a missing Pass gives the built-in default, but an
  // empty one stays empty because ReadString falls back only on a missing key.
  return {ini_.ReadString(keys::kFtp, keys::kHost, keys::kDefaultHost),
          ini_.ReadString(keys::kFtp, keys::kUser, keys::kDefaultUser),
          ini_.ReadString(keys::kFtp, keys::kPass, keys::kDefaultPass),
          ini_.ReadString(keys::kFtp, keys::kRemotePath, keys::kDefaultRemotePath),
          ini_.ReadBool(keys::kFtp, keys::kPassive, keys::kDefaultPassive),
          ini_.ReadBool(keys::kFtp, keys::kTLS, keys::kDefaultTLS),
          FtpPort(ini_.ReadInteger(keys::kFtp, keys::kPort, keys::kDefaultPort))};
}

bool TSettingsSnapshot::ReadFtpScheduled() const {
  return ini_.ReadBool(keys::kFtp, keys::kScheduled, keys::kDefaultScheduled);
}

bool TSettingsSnapshot::ReadAutostart() const {
  return ini_.ReadBool(keys::kMisc, keys::kAutostart, keys::kDefaultAutostart);
}

bool TSettingsSnapshot::ReadAutoReconnect() const {
  return ini_.ReadBool(keys::kMisc, keys::kAutoReconnect, keys::kDefaultAutoReconnect);
}

double TSettingsSnapshot::ReadReconnectPeriod() const {
  // 0.05 or 100000 gives 30; a NaN fails both comparisons and also gives the default.
  const double seconds =
      ini_.ReadFloat(keys::kMisc, keys::kReconnectPeriod, keys::kDefaultReconnectPeriod);
  // Too short a period would keep the port busy with attempts, an endless one never try again.
  return seconds >= 0.1 && seconds <= 86400 ? seconds : keys::kDefaultReconnectPeriod;
}

bool TSettingsSnapshot::ReadFastSpeed() const {
  return ini_.ReadBool(keys::kMisc, keys::kSpeed, keys::kDefaultSpeed);
}

double TSettingsSnapshot::ReadSavePeriod() const {
  const double seconds = ini_.ReadFloat(keys::kMisc, keys::kSavePeriod, keys::kDefaultSavePeriod);
  // Same bounds as the reconnect period: 0.05 gives 900, 3600 stays 3600.
  return seconds >= 0.1 && seconds <= 86400 ? seconds : keys::kDefaultSavePeriod;
}

std::string TSettingsSnapshot::ReadIpEchoUrl(const std::string& builtIn) const {
  // builtIn is the caller's address, used when Misc has no IpEchoUrl.
  return ini_.ReadString(keys::kMisc, keys::kIpEchoUrl, builtIn);
}

bool TSettingsSnapshot::ReadWholeWindow() const {
  return ini_.ReadBool(keys::kMisc, keys::kWholeWindow, keys::kDefaultWholeWindow);
}

TAlpacaSettings TSettingsSnapshot::ReadAlpaca() const {
  // Follows TAlpacaSettings' field order; Hosts is read here though WriteIntegrations never writes
  // it, so only a hand edit sets it.
  return {ini_.ReadBool(keys::kAlpaca, keys::kEnabled, keys::kDefaultAlpacaEnabled),
          ini_.ReadInteger(keys::kAlpaca, keys::kPort, keys::kDefaultAlpacaPort),
          ini_.ReadString(keys::kAlpaca, keys::kBind, keys::kDefaultAlpacaBind),
          ini_.ReadFloat(keys::kAlpaca, keys::kUnsafeHumidity, keys::kDefaultUnsafeHumidity),
          ini_.ReadFloat(keys::kAlpaca, keys::kDewMargin, keys::kDefaultDewMargin),
          ini_.ReadString(keys::kAlpaca, keys::kHosts, keys::kDefaultAlpacaHosts)};
}

TMqttSettings TSettingsSnapshot::ReadMqtt() const {
  // Follows TMqttSettings' field order; an empty User or Topic stays empty, the cases the struct's
  // comments give a meaning to.
  return {ini_.ReadBool(keys::kMqtt, keys::kEnabled, keys::kDefaultMqttEnabled),
          ini_.ReadString(keys::kMqtt, keys::kHost, keys::kDefaultMqttHost),
          ini_.ReadInteger(keys::kMqtt, keys::kPort, keys::kDefaultMqttPort),
          ini_.ReadString(keys::kMqtt, keys::kUser, keys::kDefaultMqttUser),
          ini_.ReadString(keys::kMqtt, keys::kPass, keys::kDefaultMqttPass),
          ini_.ReadString(keys::kMqtt, keys::kTopic, keys::kDefaultMqttTopic)};
}

TWebSettings TSettingsSnapshot::ReadWeb() const {
  return {ini_.ReadBool(keys::kWeb, keys::kEnabled, keys::kDefaultWebEnabled),
          ini_.ReadInteger(keys::kWeb, keys::kPort, keys::kDefaultWebPort),
          ini_.ReadString(keys::kWeb, keys::kBind, keys::kDefaultWebBind),
          ini_.ReadString(keys::kWeb, keys::kHosts, keys::kDefaultWebHosts),
          ini_.ReadBool(keys::kWeb, keys::kSecure, keys::kDefaultWebSecure),
          ini_.ReadBool(keys::kWeb, keys::kTrustProxy, keys::kDefaultWebTrustProxy)};
}

}  // namespace vesk
