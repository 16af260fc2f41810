/*
 * Builds StationSettings from a settings snapshot, field by field; the humidity gain and offset
 * are read with a default-constructed HumidityConstants' values passed as their defaults.
 */
#include "station/station_settings.h"

#include "settings/settings_snapshot.h"

namespace vesk {

StationSettings ReadStationSettings(const TSettingsSnapshot& file) {
  StationSettings settings;
  settings.comNum = file.ReadComNum();
  settings.device = file.ReadComDevice();
  settings.autostart = file.ReadAutostart();
  settings.fastSpeed = file.ReadFastSpeed();
  settings.autoReconnect = file.ReadAutoReconnect();
  settings.reconnectPeriod = file.ReadReconnectPeriod();
  settings.savePeriod = file.ReadSavePeriod();
  const HumidityConstants held;
  settings.humidity = {file.ReadHumiditySensorGain(held.HumiditySensorGain),
                       file.ReadHumiditySensorOffset(held.HumiditySensorOffset)};
  settings.alpaca = file.ReadAlpaca();
  settings.mqtt = file.ReadMqtt();
  settings.web = file.ReadWeb();
  return settings;
}

}  // namespace vesk
