/*
 * Turns a board's identity and poll readings into aligned text lines or single-line JSON objects.
 * Text output shows only the lines the identified model supports, chosen from the identity's
 * flags, its type and its firmware version. JSON output from AddPollFields always carries every
 * field. TextLine gives the text lines their common column, and JsonLine their JSON form.
 */
#include "cli/device_output.h"

#include <nlohmann/json.hpp>

#include "acquisition/model_type.h"
#include "acquisition/readings_text.h"
#include "cli/json_line.h"
#include "common/datetime.h"
#include "common/number_text.h"

namespace vesk::cli {
namespace {

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

}  // namespace

std::string ModelName(const ModelType& model) {
  std::string name = model.label;
  // " [AB]" (size 5) becomes substr(2, 2) = "AB"; labels without the brackets are kept as they
  // are.
  if (name.starts_with(" [") && name.ends_with("]")) {
    name = name.substr(2, name.size() - 3);
  }
  return name;
}

std::string Printable(const std::string& text) {
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and bytes from 0x7F up become escapes, e.g. a tab becomes "\x09", so a lens
    // name cannot break the terminal line.
    printable += byte < 0x20 || byte >= 0x7F ? FormatText("\\x%02X", byte) : std::string(1, c);
  }
  return printable;
}

std::string IdentityText(const BoardIdentification& board) {
  const DeviceIdentity& id = board.identity;
  std::string text = TextLine("Firmware:", FormatText("%d.%d (Version %s)", id.major, id.minor,
                                                      FloatToText(id.Version).c_str()));
  // An untyped board stops after this line: no serial number or feature lines follow.
  if (!id.typed) {
    return text + TextLine("Model type:", "1 (firmware below 2 tells no model)");
  }
  const std::string name = ModelName(id.model);
  text += TextLine("Model type:",
                   std::to_string(id.TypeCam) + " " + (name.empty() ? "(unknown)" : name));
  if (board.serialNumber) {
    text += TextLine("Serial number:", *board.serialNumber);
  }
  return text + TextLine("Hot side:", YesNo(id.DisplayTempHot)) +
         TextLine("Inside humidity:", YesNo(id.DisplayRH_int)) +
         TextLine("Lens:", YesNo(id.DriveEFlens_intf));
}

std::string IdentityJson(const BoardIdentification& board) {
  const DeviceIdentity& id = board.identity;
  // ordered_json keeps insertion order, so the keys come out in the order the identify usage lists
  // them.
  nlohmann::ordered_json json = {{"Version", id.Version},
                                 {"major", id.major},
                                 {"minor", id.minor},
                                 {"TypeCam", id.TypeCam},
                                 {"label", ModelName(id.model)},
                                 {"DisplayTempHot", id.DisplayTempHot},
                                 {"DisplayRH_int", id.DisplayRH_int},
                                 {"DriveEFlens_intf", id.DriveEFlens_intf}};
  // SerialNumber is present only when it was read; otherwise the key is absent.
  if (board.serialNumber) {
    json["SerialNumber"] = *board.serialNumber;
  }
  return JsonLine(json);
}

std::string PollText(const DeviceIdentity& identity, const TDataOUT& data) {
  const TinfosRec& rec = data.infosRec;
  const ReadingsTexts readings = FormatReadings(rec);
  std::string text = TextLine(
      "Outside:", readings.LabelTemp + "  " + readings.LabelRH + "  dew point " + readings.LabelPR);
  text += TextLine("Inside:", readings.LabeltempInsideCamera +
                                  (identity.DisplayRH_int ? "  " + readings.LabelRH_int : ""));
  if (identity.DisplayTempHot) {
    text += TextLine("Hot plate:", readings.LabelTempHOT);
  }
  // Pressure and wind lines depend on the model type, not on the identity's display flags.
  if (HasWeatherModule(identity.TypeCam)) {
    text += TextLine("Pressure:", readings.LabelPressure);
    text += TextLine("Wind:", FormatText("%1.1f km/h  %1.0f ° Az", rec.WindSpeed, rec.Windir));
  }
  text += TextLine("Heater:",
                   FormatText("%s, automatic %s, power %d %%", rec.ActiveHeater ? "on" : "off",
                              YesNo(data.AutoTempRH_Heat), data.PowerHeaterLevel));
  if (identity.DisplayTempHot) {
    TstateCoolCCD state;
    TstateCoolCCD previous;
    // Fresh state objects on each call, so PresentCooling describes this poll alone, with no
    // earlier state.
    const CoolingTexts cooling = PresentCooling(data.StatusCooler, Now(), state, previous);
    // StatusSensor bits: 0x01 day, 0x02 cooling, 0x04 fan; e.g. 0x05 gives day yes, cooling no,
    // fan yes.
    text += TextLine("Sensors:", FormatText("day %s, cooling %s, fan %s (%d)",
                                            YesNo((data.StatusSensor & 0x01) != 0),
                                            YesNo((data.StatusSensor & 0x02) != 0),
                                            YesNo((data.StatusSensor & 0x04) != 0), data.ValueFan));
    text += TextLine("Cooling:", "mode " + cooling.StaticTextModeCooling + ", " +
                                     cooling.StaticTextCoolingState);
  }
  if (identity.DriveEFlens_intf) {
    std::string lens = FormatText("%s (first byte 0x%02X)", data.PresenceAF ? "present" : "absent",
                                  data.FirstByteAF);
    // The lens identifier and name are added only from firmware 2.2 on.
    if (identity.Version >= 2.2) {
      lens +=
          FormatText(", identifier 0x%04X, name \"", data.lensID) + Printable(data.LensName) + "\"";
    }
    text += TextLine("Lens:", lens);
  }
  return text;
}

std::string PollJson(const TDataOUT& data) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  AddPollFields(json, data);
  return JsonLine(json);
}

void AddPollFields(nlohmann::ordered_json& json, const TDataOUT& data) {
  const TinfosRec& rec = data.infosRec;
  json["TempExt"] = rec.TempExt;
  json["RHExt"] = rec.RHExt;
  json["TempInt"] = rec.TempInt;
  json["RHInt"] = rec.RHInt;
  json["TempHot"] = rec.TempHot;
  json["Pressure"] = rec.Pressure;
  json["Windir"] = rec.Windir;
  json["WindSpeed"] = rec.WindSpeed;
  // Any non-zero heater value is written as true.
  json["ActiveHeater"] = rec.ActiveHeater != 0;
  json["AutoTempRH_Heat"] = data.AutoTempRH_Heat;
  json["PowerHeaterLevel"] = data.PowerHeaterLevel;
  json["StatusSensor"] = data.StatusSensor;
  json["ValueFan"] = data.ValueFan;
  json["StatusCooler"] = data.StatusCooler;
  json["PresenceAF"] = data.PresenceAF;
  json["FirstByteAF"] = data.FirstByteAF;
  json["lensID"] = data.lensID;
  json["LensName"] = data.LensName;
}

std::string TextLine(const char* name, const std::string& value) {
  std::string line = name;
  // Pads the name to 18 columns with at least one space: "Firmware:" (9 characters) gets 9 spaces,
  // and a 20-character name gets one.
  line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
  return line + value + "\n";
}

std::string ErrorJson(const std::string& ErrorMes) {
  // The single-key object that every command prints on failure with --json.
  return JsonLine({{"ErrorMes", ErrorMes}});
}

}  // namespace vesk::cli
