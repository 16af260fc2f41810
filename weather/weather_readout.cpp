/*
 * Turns a weather module reply into the debug page's nine rows and its ADC status. Each row
 * function reads one 16-bit word at a fixed position through ReplyReader and formats it in binary,
 * hexadecimal and decimal, together with a physical value. kRows lists these functions in the
 * page's order, and WeatherReadout calls them in turn, then reads the status. The first
 * ERangeCheck from a short reply stops it, keeping the rows already made and marking the readout
 * cut short.
 */
#include "weather/weather_readout.h"

#include <cstdint>

#include "acquisition/reply_decoders.h"
#include "acquisition/sensor_conversions.h"
#include "common/exceptions.h"
#include "common/number_text.h"
#include "common/reply_reader.h"
#include "weather/binary_digits.h"

namespace vesk {
namespace {

constexpr unsigned kPressureMarker = 10;  // binary 01010 in bits 15 to 11

// The 12-bit converter's count in the top of the word, 4.096 V full scale.
double Volts(std::uint16_t word) {
  // The low four bits are dropped: word 0x8000 is 2048 counts, 2.048 V.
  return (word >> 4) * 4.096 / 4096;
}

std::string Raw12(std::uint16_t word) {
  // The hexadecimal and decimal show the whole unshifted word, not the 12-bit count.
  return BinaryDigits12(word) + FormatText("     0x%03X   %u", word, word);
}

TWeatherRow Pressure(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t P = reply.word(0);
  TWeatherRow row;
  row.raw = BinaryDigits16(P) + FormatText("     0x%04X   %u", P, P);
  // Any other value in the top five bits is taken as a communication error, and the value shows in
  // red.
  const unsigned marker = P >> 11;
  if (marker == kPressureMarker) {
    // d is bits 10 to 1, 0 to 1023: d = 0 gives 545.6 / 13.64 × 10 = 400 hPa, and d = 1023 gives
    // 1568.6 / 13.64 × 10 = 1150 hPa.
    const int d = (P >> 1) & 0x3FF;
    const double station = (d + 545.6) / 13.64 * 10;
    row.value = FormatText("    %1.1f Local hPa           %1.1f See level hPa (at 20°C)", station,
                           SeaLevelPressure(20, 550, station));
  } else {
    row.value = FormatText("    Error (Diagword is FALSE) com. error (0x%02X inst. of 0x%02X)",
                           marker, kPressureMarker);
    row.red = true;
  }
  return row;
}

TWeatherRow ReferenceTest(const ReplyReader& reply, const HumidityConstants&) {
  try {
    // Of the rows, only this one turns a reply too short for its word into "Not supported" instead
    // of ending the readout.
    const std::uint16_t w = reply.word(16);
    const double V = Volts(w);
    return {Raw12(w), FormatText("    %1.3f V must be 2.5V          Diff=%1.3f V", V, 2.5 - V)};
  } catch (const ERangeCheck&) {
    return {"Not supported", "Not supported"};
  }
}

TWeatherRow AdcTemperature(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t w = reply.word(10);
  // Signed, 1/128 °C per unit.
  const double celsius = static_cast<std::int16_t>(w) / 16.0 * 0.125;
  // Word 0x0800 gives 2048 / 16 × 0.125 = 16.00 °C, and 0xFF00 gives -256 / 16 × 0.125 = -2.00 °C.
  return {Raw12(w), FormatText("    %1.2f °C", celsius)};
}

// The page divides by 2.66 before the amplifier and uses the second-generation constants
// whatever the model, unlike the poll.
TWeatherRow ExternalTemperature(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t w = reply.word(4);
  const double V = Volts(w);
  // V = 2.66 reads 1.00 V before the amplifier, (1.00 - 0.5) × 100 = 50.00 °C.
  return {Raw12(w), FormatText("    before amp  : %1.2f V, then after %1.2f V           %1.2f°C",
                               V / 2.66, V, (V / 2.66 - 0.5) * 100)};
}

TWeatherRow ExternalHumidity(const ReplyReader& reply, const HumidityConstants& humidity) {
  const std::uint16_t w = reply.word(2);
  const double V = Volts(w);
  const double rh = (V / 5 - humidity.HumiditySensorOffset) * humidity.HumiditySensorGain;
  return {Raw12(w), FormatText("    %1.2f V        %1.1f%%", V, rh)};
}

TWeatherRow WindSpeed(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t w = reply.word(6);
  const double V = Volts(w);
  // A voltage of 0.305 × 2.663 V gives 0 km/h; anything below it gives a negative speed, which is
  // not clamped.
  const double kmh = ((V / 2.663 - 0.305) / 75 * 1000 * 50 * 3.6) / 16.526;
  return {Raw12(w), FormatText("    before amp  : %1.2f V, then after %1.2f V      %1.2f  km/h",
                               V / 2.66, V, kmh)};
}

// Not clamped: the page shows what the vane says, a negative direction included.
TWeatherRow WindDirection(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t w = reply.word(8);
  const double V = Volts(w);
  // 0.3 V before the amplifier reads 0°, and 1.5 V reads 360°.
  const double degrees = (V / 2.663 - 0.3) / 1.2 * 360;
  return {Raw12(w), FormatText("    before amp  : %1.2f V, then after %1.2f V    %1.2f °", V / 2.66,
                               V, degrees)};
}

// The thresholds as the board compensates them are plain sensor counts, not shifted.
TWeatherRow TemperatureThreshold(const ReplyReader& reply, const HumidityConstants&) {
  const std::uint16_t w = reply.word(12);
  return {Raw12(w), FormatText("    %1.1f °C", CountToCelsius(w))};
}

TWeatherRow HumidityThreshold(const ReplyReader& reply, const HumidityConstants& humidity) {
  const std::uint16_t w = reply.word(14);
  return {Raw12(w), FormatText("    %1.1f %%", CountToHumidity(w, humidity))};
}

TADCStatus Status(const ReplyReader& reply) {
  // Byte 18 exists only in a reply longer than 18 bytes; a shorter one leaves red unset, so the
  // label keeps its colour.
  if (reply.size() <= 18) {
    return {"Not supported...", std::nullopt};
  }
  return reply.byte(18) == 0 ? TADCStatus{"OK", false} : TADCStatus{"Faulted", true};
}

using RowOf = TWeatherRow (*)(const ReplyReader&, const HumidityConstants&);
// The order must match kWeatherRowCaptions and the page's row table, since the rows are matched by
// index.
constexpr std::array<RowOf, kWeatherRowCount> kRows = {
    Pressure,  ReferenceTest, AdcTemperature,       ExternalTemperature, ExternalHumidity,
    WindSpeed, WindDirection, TemperatureThreshold, HumidityThreshold};

}  // namespace

TWeatherReadout WeatherReadout(const TArrayByte& payload, const HumidityConstants& humidity) {
  const ReplyReader reply(payload);
  TWeatherReadout readout;
  try {
    for (const RowOf row : kRows) {
      // A row that throws is never pushed, so rows holds exactly the rows finished before the
      // failure.
      readout.rows.push_back(row(reply, humidity));
    }
    // Reached only when every row succeeded, which is why a cut-short readout has no status.
    readout.status = Status(reply);
  } catch (const ERangeCheck&) {
    readout.cutShort = true;
  }
  return readout;
}

}  // namespace vesk
