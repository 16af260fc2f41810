#include "acquisition/readings_text.h"

#include "acquisition/dew_point.h"
#include "common/number_text.h"
#include "link/device_identity.h"

namespace vesk {

std::string SignPrefix(double x) {
  // Zero and negative values get no prefix; negatives keep the minus from the format, so 2.5 gives
  // "+2.5 °C" and -2.5 gives "-2.5 °C".
  return x > 0 ? "+" : "";
}

std::string OuiNonText(bool b) {
  return b ? "OUI" : "NON";
}

std::string HeatingHint(bool heaterOn, int powerLevel) {
  return heaterOn ? FormatText("Power : %d%%", powerLevel) : "Turned OFF";
}

namespace {

std::string Celsius(double value) {
  return SignPrefix(value) + FormatText("%1.1f °C", value);
}

}  // namespace

ReadingsTexts FormatReadings(const TinfosRec& rec) {
  ReadingsTexts t;
  t.LabelTemp = Celsius(rec.TempExt);
  t.LabelRH = FormatText("%1.1f %%", rec.RHExt);
  // DewPoint answers 0 for a negative humidity, so this label then reads "0.0 °C".
  t.LabelPR = FormatText("%1.1f °C", DewPoint(rec.TempExt, rec.RHExt));
  t.LabeltempInsideCamera = Celsius(rec.TempInt);
  t.LabelTempHOT = Celsius(rec.TempHot);
  t.LabelTempHotSide = "Hot plate: " + Celsius(rec.TempHot);
  t.LabelRH_int = FormatText("%1.1f %%", rec.RHInt);
  t.LabelRH_Inside = FormatText("Int. RH: %1.1f %%", rec.RHInt);
  t.LabelPressure = FormatText("%1.2f hPa (20°C+sea level)", rec.Pressure);
  t.LabelWind = FormatText("Wind : %1.1f km/h %1.0f ° Az", rec.WindSpeed, rec.Windir);
  return t;
}

ReadingsTexts PlaceholderReadings() {
  ReadingsTexts t;
  t.LabelTemp = "??.? °C";
  t.LabelRH = "??.? %";
  t.LabeltempInsideCamera = "??.? °C";
  t.LabelTempHOT = "??.? °C";
  t.LabelTempHotSide = "Hot Plate: ??.? °C";
  t.LabelRH_int = "??.? %";
  t.LabelRH_Inside = "Int. RH: ??.? %";
  t.LabelPressure = "??.? hPa (20°C+sea level)";
  t.LabelWind = "Vent : ??.? km/h ??.? ° Az";
  return t;  // LabelPR keeps the last dew point
}

ReadingsTexts InitialReadings() {
  ReadingsTexts t;
  t.LabelTemp = "??.? °C";
  t.LabelRH = "??.? %";
  t.LabelPR = "??.? °C";
  t.LabeltempInsideCamera = "??.? °C";
  t.LabelTempHOT = "??.? °C";
  t.LabelTempHotSide = "H. side: ??.? °C";
  t.LabelRH_int = "??.? %";
  t.LabelRH_Inside = "RH in: ??.? %";
  t.LabelPressure = "???.?? hPa";
  t.LabelWind = "Wind : ??.? km/h ??.? ° Az";
  return t;
}

// The camera type's model entry decides whether the pressure and wind labels are shown.
bool ShowsPressureAndWind(std::uint8_t TypeCam) {
  return ModelTypeOf(TypeCam, 0).pressureAndWindLabels;
}

CoolingTexts PresentCooling(std::uint8_t StatusCooler, TDateTime now, TstateCoolCCD& StateCCDCool,
                            TstateCoolCCD& PreviousStateCCDCool) {
  CoolingTexts t;
  // Bit 0 means automatic, otherwise bit 1 means manual, otherwise none; bit 2 sets the enabled
  // text in every mode. For example, 0x05 gives "Auto" and "Enabled", and 0x02 gives "Manual" and
  // "Disabled".
  const bool automatic = (StatusCooler & 0x01) != 0;
  if (automatic) {
    t.StaticTextModeCooling = "Auto";
    t.autoMode = true;
  } else if ((StatusCooler & 0x02) != 0) {
    t.StaticTextModeCooling = "Manual";
    t.autoMode = false;
  } else {
    t.StaticTextModeCooling = "None";
  }
  t.StaticTextCoolingState = (StatusCooler & 0x04) != 0 ? "Enabled" : "Disabled";
  // Outside automatic mode neither state structure is touched. A later automatic status is
  // therefore compared with the last automatic one.
  if (!automatic) {
    return t;
  }
  StateCCDCool.CoolPending = (StatusCooler & 0x04) != 0;
  StateCCDCool.DayDetected = (StatusCooler & 0x08) != 0;
  StateCCDCool.TooHotinsideCam = (StatusCooler & 0x10) != 0;
  StateCCDCool.TooWetinsideCam = (StatusCooler & 0x20) != 0;
  const TstateCoolCCD& previous = PreviousStateCCDCool;
  // Only a change of the pending bit fills the time and cause texts; otherwise they are left unset
  // in the returned texts.
  if (StateCCDCool.CoolPending != previous.CoolPending) {
    const std::string when = DateTimeToText(now);
    t.StaticTextStartCauseCool = when;
    // When cooling starts, every stop cause reads "OK". When it stops, each cause reads OUI or
    // NON, and the time gets the letters of the causes that changed. For example, only day turning
    // on gives "<time> (w)".
    if (StateCCDCool.CoolPending) {
      t.StaticTextStopDay = t.StaticTextStopHot = t.StaticTextTooWet = "OK";
    } else {
      t.StaticTextStopDay = OuiNonText(StateCCDCool.DayDetected);
      t.StaticTextStopHot = OuiNonText(StateCCDCool.TooHotinsideCam);
      t.StaticTextTooWet = OuiNonText(StateCCDCool.TooWetinsideCam);
      std::string changed;
      if (StateCCDCool.DayDetected != previous.DayDetected) {
        changed += "w";
      }
      if (StateCCDCool.TooHotinsideCam != previous.TooHotinsideCam) {
        changed += "o";
      }
      if (StateCCDCool.TooWetinsideCam != previous.TooWetinsideCam) {
        changed += "h";
      }
      if (!changed.empty()) {
        t.StaticTextStartCauseCool = when + " (" + changed + ")";
      }
    }
  }
  // Stored only in automatic mode and after the comparison, so the next call compares against this
  // status.
  PreviousStateCCDCool = StateCCDCool;
  return t;
}

}  // namespace vesk
