/*
 * Tests the decoding of a board's reply: FirmwareVersion's arithmetic, IdentifyDevice on replies
 * of various lengths and type bytes, every type code from 0 to 255, and ModelTypeOf's page and
 * lens flags by firmware.
 */
#include "link/device_identity.h"

#include <gtest/gtest.h>

#include <map>

#include "common/exceptions.h"

namespace vesk {
namespace {

TEST(DeviceIdentity, FirmwareVersions) {
  const struct {
    std::uint8_t major, minor;
    double version;
  } cases[] = {{3, 5, 3.5}, {2, 18, 2.18}, {2, 20, 2.2}, {2, 2, 2.2}, {2, 10, 3.0}, {1, 0, 1.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(FirmwareVersion(c.major, c.minor), c.version);
  }
}

TEST(DeviceIdentity, RepliesByModel) {
  const struct {
    TArrayByte reply;
    const char* label;
    bool hot, rhInt, lens, v3;
  } cases[] = {
      {{3, 5, 4, 0}, " [Tarn cooled]", true, true, false, true},
      {{2, 20, 3, 5}, " [Tarn uncool]", false, true, false, false},  // feature byte on
      {{2, 20, 3, 4}, " [Tarn uncool]", false, false, false, false},
      {{2, 20, 3}, " [Tarn uncool]", false, false, false, false},  // no byte 3: off
      {{3, 0, 33, 0}, " [BRISA 3M]", true, true, true, true},
      {{3, 0, 24, 0}, " [Astel 5 Weather]", true, true, false, true},
      // Left "unchanged" by the table: no lens, whatever the board before it drove.
      {{3, 0, 23, 0}, " [Astel 5]", true, true, false, true},
      {{3, 0, 18, 9}, "", false, true, false, true},
  };
  for (const auto& c : cases) {
    const DeviceIdentity id = IdentifyDevice(c.reply);
    EXPECT_EQ(id.model.label, std::string(c.label)) << c.label;
    EXPECT_EQ(id.DisplayTempHot, c.hot) << c.label;
    EXPECT_EQ(id.DisplayRH_int, c.rhInt) << c.label;
    EXPECT_EQ(id.DriveEFlens_intf, c.lens) << c.label;
    EXPECT_EQ(id.hasSerialNumber, c.v3) << c.label;
    // TypeCam is the reply's third byte in every case.
    EXPECT_EQ(id.TypeCam, c.reply[2]);
  }
}

// The whole model table, code by code: its label (the status bar's model text), its hot
// side, its cooling page, its weather pages and what it does to the lens flag. Every code
// the table does not name has no label, no hot side and no optional page.
TEST(DeviceIdentity, EveryCodeOfTheTable) {
  using C = CoolingKind;
  using L = LensFlag;
  struct Row {
    const char* label;
    bool hot;
    CoolingKind cooling;
    bool weather;
    LensFlag lens;
  };
  const std::map<int, Row> table = {
      {2, {" [IS type]", false, C::Hidden, false, L::Unchanged}},
      {3, {" [Tarn uncool]", false, C::Hidden, false, L::Unchanged}},
      {4, {" [Tarn cooled]", true, C::Full, false, L::Unchanged}},
      {5, {" [Brisa]", true, C::Reduced, false, L::Set}},
      {6, {" [Lumen v1]", true, C::Reduced, false, L::Unchanged}},
      {7, {" [Quill IS]", true, C::Hidden, false, L::Unchanged}},
      {8, {" [Brisa]", true, C::Reduced, false, L::Set}},
      {9, {" [Brisa]", true, C::Reduced, false, L::Set}},
      {16, {" [Corvo]", true, C::Hidden, false, L::Unchanged}},
      {17, {" [Astel Ext v1]", true, C::Hidden, true, L::Unchanged}},
      {19, {" [Astel2 Ext v2]", true, C::Hidden, true, L::Unchanged}},
      {20, {" [Astel2]", true, C::Hidden, false, L::Unchanged}},
      {21, {" [Astel 8]", true, C::Reduced, false, L::Set}},
      {22, {" [Astel8 Ext v2]", true, C::Reduced, true, L::Set}},
      {23, {" [Astel 5]", true, C::Reduced, false, L::Unchanged}},
      {24, {" [Astel 5 Weather]", true, C::Reduced, true, L::Cleared}},
      {25, {" [Brisa 2M]", true, C::Reduced, false, L::Set}},
      {32, {" [Astel 9]", true, C::Reduced, false, L::Set}},
      {33, {" [BRISA 3M]", true, C::Reduced, false, L::Set}},
      {34, {" [Astel9 Weather]", true, C::Reduced, true, L::Set}},
      {35, {" [Corvo South]", true, C::Hidden, false, L::Set}},
      {36, {" [Astel 4]", true, C::Reduced, false, L::Unchanged}},
      {37, {" [Astel 4 Weather]", true, C::Reduced, true, L::Cleared}},
  };
  // Any code missing from the map must decode to this empty row.
  const Row unnamed = {"", false, C::Hidden, false, L::Unchanged};
  for (int code = 0; code <= 255; ++code) {
    const auto found = table.find(code);
    const Row& row = found == table.end() ? unnamed : found->second;
    const auto type = static_cast<std::uint8_t>(code);
    // Firmware 3.0 and a zero fourth byte are fixed, so only the type byte varies.
    const DeviceIdentity id = IdentifyDevice({3, 0, type, 0});
    EXPECT_EQ(id.model.label, std::string(row.label)) << code;
    EXPECT_EQ(id.DisplayTempHot, row.hot) << code;
    EXPECT_EQ(id.model.cooling, row.cooling) << code;
    EXPECT_EQ(id.model.weatherPages, row.weather) << code;
    EXPECT_EQ(id.model.lens, row.lens) << code;
    // Only Set turns the lens flag on from this reply; Unchanged and Cleared both leave it false.
    EXPECT_EQ(id.DriveEFlens_intf, row.lens == L::Set) << code;
  }
}

TEST(DeviceIdentity, OldFirmwareHasNoModel) {
  // A two-byte reply from firmware 1.x is accepted: untyped, with the version text built from both
  // bytes.
  const DeviceIdentity id = IdentifyDevice({1, 9});
  EXPECT_FALSE(id.typed);
  EXPECT_EQ(id.TypeCam, 1);
  EXPECT_FALSE(id.DisplayRH_int);
  EXPECT_EQ(id.VersionText(), " Ver. FIRM : 1.9");
}

TEST(DeviceIdentity, ShortRepliesAreRangeErrors) {
  // From major version 2 on, the type byte is required; major 1 needs only two bytes.
  EXPECT_THROW(IdentifyDevice({3}), ERangeCheck);
  EXPECT_THROW(IdentifyDevice({2, 20}), ERangeCheck);
  EXPECT_NO_THROW(IdentifyDevice({1, 20}));
}

TEST(DeviceIdentity, LensPageByFirmware) {
  const struct {
    std::uint8_t type, major, minor;
    bool basic, advanced;
  } cases[] = {
      {21, 2, 18, true, false}, {21, 2, 20, false, true}, {21, 2, 2, false, true},
      {21, 3, 0, false, true},  {25, 2, 20, true, false}, {25, 3, 0, false, true},
      {22, 3, 0, true, false},  {24, 3, 0, false, false}, {34, 3, 0, false, true},
  };
  for (const auto& c : cases) {
    const ModelType model = ModelTypeOf(c.type, FirmwareVersion(c.major, c.minor));
    EXPECT_EQ(model.basicLensPage, c.basic) << int(c.type) << " " << int(c.minor);
    EXPECT_EQ(model.advancedLensPage, c.advanced) << int(c.type) << " " << int(c.minor);
  }
}

TEST(DeviceIdentity, PagesOfTheTable) {
  // A version of 3 stands for firmware 3, so only the type decides these flags.
  EXPECT_EQ(ModelTypeOf(4, 3).cooling, CoolingKind::Full);
  EXPECT_EQ(ModelTypeOf(6, 3).cooling, CoolingKind::Reduced);
  EXPECT_EQ(ModelTypeOf(7, 3).cooling, CoolingKind::Hidden);
  for (const int weather : {17, 19, 22, 24, 34, 37}) {
    EXPECT_TRUE(ModelTypeOf(static_cast<std::uint8_t>(weather), 3).weatherPages) << weather;
  }
  EXPECT_FALSE(ModelTypeOf(20, 3).weatherPages);
  EXPECT_FALSE(ModelTypeOf(2, 3).hotSide);
  EXPECT_TRUE(ModelTypeOf(35, 3).hotSide);
}

}  // namespace
}  // namespace vesk
