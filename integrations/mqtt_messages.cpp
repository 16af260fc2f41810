/*
 * Builds the MQTT texts for a board: the node id and topics derived from its serial number, the
 * state JSON of one sample, and one Home Assistant discovery config per entry of kReadings. A
 * config is made for every table entry. An entry the board does not have gets an empty payload on
 * the same topic, which Home Assistant's discovery takes as removing that sensor, so a board that
 * loses a sensor does not leave a stale entity.
 */
#include "integrations/mqtt_messages.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "acquisition/model_type.h"
#include "common/json_text.h"
#include "common/latin1_text.h"
#include "common/number_text.h"
#include "link/device_identity.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

// Says which condition of the reading decides whether a sensor exists.
enum class Fitted { Always, InsideHumidity, HotSide, WeatherModule };

struct Reading {
  const char* field;  // as in the state
  const char* name;
  const char* deviceClass;  // none for the wind direction
  const char* unit;
  Fitted fitted;
};

// Each field must match a key written by StateJson, because the value template reads
// value_json.<field>. The lowercased field also becomes the object id, for example "TempExt" gives
// "tempext".
constexpr Reading kReadings[] = {
    {"TempExt", "Outside temperature", "temperature", "°C", Fitted::Always},
    {"RHExt", "Outside humidity", "humidity", "%", Fitted::Always},
    {"TempInt", "Inside temperature", "temperature", "°C", Fitted::Always},
    {"RHInt", "Inside humidity", "humidity", "%", Fitted::InsideHumidity},
    {"TempHot", "Dome base temperature", "temperature", "°C", Fitted::HotSide},
    {"Pressure", "Pressure at sea level", "pressure", "hPa", Fitted::WeatherModule},
    {"WindSpeed", "Wind speed", "wind_speed", "km/h", Fitted::WeatherModule},
    {"Windir", "Wind direction", nullptr, "°", Fitted::WeatherModule},
};

bool Measures(const Reading& entry, const BoardReading& reading) {
  switch (entry.fitted) {
    case Fitted::Always:
      return true;
    case Fitted::InsideHumidity:
      return reading.DisplayRH_int;
    case Fitted::HotSide:
      return reading.DisplayTempHot;
    case Fitted::WeatherModule:
      return HasWeatherModule(reading.TypeCam);
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

std::string SerialOf(const BoardReading& reading) {
  std::string serial;
  for (const char c : reading.SerialNumber) {
    // Any character other than an ASCII letter, digit, '-' or '_' becomes '_', so "AB 12/3" gives
    // "AB_12_3". An empty serial gives "unknown", which all boards without a serial then share.
    serial += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  }
  return serial.empty() ? "unknown" : serial;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// " [Astel9 Weather]" -> "Astel9 Weather": the table's label is made for the status bar.
std::string ModelName(const BoardReading& reading) {
  std::string name = ModelTypeOf(reading.TypeCam, reading.Version).label;
  if (name.starts_with(" [") && name.ends_with("]")) {
    // This drops the leading " [" and the trailing "]": " [X]" has size 4, so substr(2, 1) is "X".
    // An empty label falls back to "Model " plus TypeCam, for example "Model 7".
    name = name.substr(2, name.size() - 3);
  }
  return name.empty() ? "Model " + std::to_string(reading.TypeCam) : name;
}

}  // namespace

std::string NodeId(const BoardReading& reading) {
  return "vesk_" + SerialOf(reading);
}

std::string BaseTopic(const std::string& setting, const BoardReading& reading) {
  // An empty setting gives each board its own base, "vesk/<serial>"; a set topic is used as it
  // stands for any board.
  return setting.empty() ? "vesk/" + SerialOf(reading) : setting;
}

std::string StateTopic(const std::string& base) {
  return base + "/state";
}

std::string AvailabilityTopic(const std::string& base) {
  return base + "/availability";
}

// Every field is written on each call, whether or not the board has that sensor. The discovery
// configs decide which of them appear as sensors.
std::string StateJson(const TDataOUT& data) {
  const TinfosRec& rec = data.infosRec;
  Json json;
  json["TempExt"] = rec.TempExt;
  json["RHExt"] = rec.RHExt;
  json["TempInt"] = rec.TempInt;
  json["RHInt"] = rec.RHInt;
  json["TempHot"] = rec.TempHot;
  json["Pressure"] = rec.Pressure;
  json["Windir"] = rec.Windir;
  json["WindSpeed"] = rec.WindSpeed;
  // The heater flag is sent as a JSON boolean rather than the raw number.
  json["ActiveHeater"] = rec.ActiveHeater != 0;
  json["AutoTempRH_Heat"] = data.AutoTempRH_Heat;
  json["PowerHeaterLevel"] = data.PowerHeaterLevel;
  json["StatusSensor"] = data.StatusSensor;
  json["ValueFan"] = data.ValueFan;
  json["StatusCooler"] = data.StatusCooler;
  json["PresenceAF"] = data.PresenceAF;
  json["FirstByteAF"] = data.FirstByteAF;
  json["lensID"] = data.lensID;
  // The lens name is held as Latin-1 and converted to UTF-8, since JSON text must be UTF-8.
  json["LensName"] = Latin1ToUtf8(data.LensName);
  // Infinite and undefined values are written as null: JSON has no number for them.
  return JsonText(json);
}

std::vector<MqttMessage> DiscoveryConfigs(const BoardReading& reading, const std::string& base) {
  const std::string node = NodeId(reading);
  // This device block is embedded in every sensor's config, so Home Assistant groups them under
  // one device by the node identifier.
  const Json device = {{"identifiers", {node}},
                       {"name", "Vesk " + SerialOf(reading)},
                       {"model", ModelName(reading)},
                       {"manufacturer", "Vesk"},
                       {"sw_version", FloatToText(reading.Version)}};
  std::vector<MqttMessage> configs;
  for (const Reading& entry : kReadings) {
    const std::string object = Lower(entry.field);
    // For example, a board "AB12" with field TempExt gives the topic
    // homeassistant/sensor/vesk_AB12/tempext/config.
    MqttMessage config{"homeassistant/sensor/" + node + "/" + object + "/config", ""};
    if (Measures(entry, reading)) {
      Json json;
      json["name"] = entry.name;
      json["unique_id"] = node + "_" + object;
      json["state_topic"] = StateTopic(base);
      json["value_template"] = std::string("{{ value_json.") + entry.field + " }}";
      json["unit_of_measurement"] = entry.unit;
      if (entry.deviceClass) {
        json["device_class"] = entry.deviceClass;
      }
      json["state_class"] = "measurement";
      json["availability_topic"] = AvailabilityTopic(base);
      json["device"] = device;
      // The topic comes from the settings file and may hold any byte: never an exception for it.
      config.payload = JsonText(json);
    }
    configs.push_back(std::move(config));
  }
  return configs;
}

}  // namespace vesk
