/*
 * Tests the conversion of heating settings into the words and byte sent to the board, and
 * MergeHeatingSetup. MergeHeatingSetup lays a partial HeatingChange over the setup already held.
 * The expected words are fixed table values.
 */
#include "device/threshold_values.h"

#include <gtest/gtest.h>

#include "acquisition/sensor_conversions.h"
#include "common/exceptions.h"
#include "device/heating_change.h"

namespace vesk {
namespace {

TEST(ThresholdValues, CountsTheBoardReceives) {
  const struct {
    double celsius;
    std::uint16_t word;
  } temperatures[] = {{25, 2458}, {0, 1638}, {-50, 0}, {-100, 0xF99A}, {100, 4915}};
  for (const auto& c : temperatures) {
    EXPECT_EQ(TemperatureThresholdWord(c.celsius), c.word) << c.celsius;
  }
  // The empty braces pass a default-constructed calibration; the guarded case below sets its first
  // member, the gain, to zero.
  EXPECT_EQ(HumidityThresholdWord(80, {}), 10818);
  EXPECT_EQ(HumidityThresholdWord(0, {}), 2482);
  // Without a gain there is no count; the guard value goes out.
  EXPECT_EQ(HumidityThresholdWord(80, {0, kDefaultHumiditySensorOffset}), 32767);
}

TEST(ThresholdValues, PowerLevelFitsAByte) {
  EXPECT_EQ(PowerLevelByte(0), 0);
  EXPECT_EQ(PowerLevelByte(255), 255);
  // Levels outside 0 to 255 throw ERangeCheck rather than wrapping into a byte.
  EXPECT_THROW(PowerLevelByte(256), ERangeCheck);
  EXPECT_THROW(PowerLevelByte(-1), ERangeCheck);
}

// Each face's partial change: what is given replaces, the rest is the setup held.
TEST(ThresholdValues, AChangeKeepsWhatItDoesNotGive) {
  // Held setup: temperature word and humidity word, then the automatic heat flag, then the power
  // level.
  const HeatingSetup held{{2458, 10818}, true, 50};
  const struct {
    HeatingChange change;
    HeatingSetup sent;
  } cases[] = {
      {{{}, {}, {}, {}}, held},
      {{0, {}, {}, {}}, {{1638, 10818}, true, 50}},
      {{{}, 0, {}, {}}, {{2458, 2482}, true, 50}},
      {{{}, {}, 100, {}}, {{2458, 10818}, true, 100}},
      {{{}, {}, {}, false}, {{2458, 10818}, false, 50}},
      {{-100, 80, 1, false}, {{0xF99A, 10818}, false, 1}},
  };
  for (const auto& c : cases) {
    // Every change is merged over the same held setup, so each case shows only the effect of the
    // fields it gives. In the last case humidity 80 yields the word already held.
    const HeatingSetup sent = MergeHeatingSetup(held, c.change, {});
    EXPECT_EQ(sent.thresholds.gSeuil_Temp_asWord, c.sent.thresholds.gSeuil_Temp_asWord);
    EXPECT_EQ(sent.thresholds.gSeuil_RH_asWord, c.sent.thresholds.gSeuil_RH_asWord);
    EXPECT_EQ(sent.gAutoTempRH_Heat, c.sent.gAutoTempRH_Heat);
    EXPECT_EQ(sent.gPowerHeaterLevel, c.sent.gPowerHeaterLevel);
  }
  // A level of 256 in a change is checked during the merge, just as PowerLevelByte checks it.
  EXPECT_THROW(MergeHeatingSetup(held, {{}, {}, 256, {}}, {}), ERangeCheck);
}

}  // namespace
}  // namespace vesk
