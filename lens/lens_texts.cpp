/*
 * Formats the lens bytes of a board reply into the texts of the lens page. PresentLens picks the
 * basic page below firmware 2.2 and the advanced page from 2.2 on, filling only one of the two
 * page fields. The basic page lists LensData bytes 0–6 and 7–10 as hex-and-decimal runs. The
 * advanced page shows a grid of bytes 0–8, and when a lens answered it adds details decoded from
 * bytes 9–17.
 */
#include "lens/lens_texts.h"

#include <cstddef>

#include "common/latin1_text.h"
#include "common/number_text.h"

namespace vesk {
namespace {

// " - 0x12 (18)" for each byte of LensData[first .. first + count - 1].
std::string ByteList(const TArrayLens& bytes, std::size_t first, std::size_t count) {
  std::string text;
  // The caller keeps first + count within LensData; the two calls here cover bytes 0–6 and 7–10.
  for (std::size_t k = first; k < first + count; ++k) {
    text += FormatText(" - 0x%02X (%d)", bytes[k], bytes[k]);
  }
  return text;
}

template <std::size_t N>
LensByteGrid<N> ByteGrid(const TArrayLens& bytes, std::size_t first) {
  LensByteGrid<N> grid;
  for (std::size_t k = 0; k < N; ++k) {
    // The reply's byte numbers: LensData[k] is byte k + 1 of GET_INFOS_EF_CANON.
    grid.byteNumbers[k] = std::to_string(first + k + 1);
    grid.byteValues[k] = FormatText("0x%02X", bytes[first + k]);
  }
  return grid;
}

// Reads a big-endian pair: bytes 0x00 and 0x32 give 50. Byte n + 1 must exist.
std::uint16_t WordAt(const TArrayLens& bytes, std::size_t n) {
  return static_cast<std::uint16_t>((bytes[n] << 8) | bytes[n + 1]);
}

LensDetailTexts FormatLensDetails(const TDataOUT& data) {
  const TArrayLens& bytes = data.LensData;
  LensDetailTexts t;
  // Bytes 9–11, labelled 10–12 in the grid.
  t.StringGridEF_Iris = ByteGrid<3>(bytes, 9);
  t.Label_lens_Name = Latin1ToUtf8(data.LensName);
  t.Label_Lens_ID = FormatText("0x%04X", data.lensID);
  t.range = ApertureRangeOf(bytes[10], bytes[11], data.lensID);
  // Bytes 12–13 are shown as millimetres as they stand. The words at 14 and 16 are divided by 100
  // and shown in metres, so 150 gives "1.50 m".
  t.LabelFocale = FormatText("%d mm", WordAt(bytes, 12));
  t.Labeld1 = FormatText("%1.2f m", WordAt(bytes, 14) / 100.0);
  t.Labeld2 = FormatText("%1.2f m", WordAt(bytes, 16) / 100.0);
  return t;
}

}  // namespace

// With FirmwareVersion, both (2, 2) and (2, 20) give 2.2, and both count as the advanced page.
bool UsesAdvancedLensPage(double Version) {
  return Version >= 2.2;
}

LensBasicTexts FormatLensBasic(const TDataOUT& data) {
  LensBasicTexts t;
  t.lensPresent = data.PresenceAF;
  t.Label_EF_Presence = data.PresenceAF ? "YES (checked each 30s)" : "NO (checked each 30s)";
  t.LabelID_Obj = ByteList(data.LensData, 0, 7);
  t.LabelCanonApertureMinMax = ByteList(data.LensData, 7, 4);
  return t;
}

LensAdvancedTexts FormatLensAdvanced(const TDataOUT& data, std::uint16_t LensCheckCount) {
  LensAdvancedTexts t;
  t.StringGridAF80 = ByteGrid<9>(data.LensData, 0);
  // Without a lens, only the grid and the unexpected first byte are shown, and details stays
  // default.
  if (!data.PresenceAF) {
    t.LabelPresAF2 =
        FormatText("NO (checked each 30s), reply was 0x%02X instead of 0xAA (check #%d)",
                   data.FirstByteAF, LensCheckCount);
    return t;
  }
  t.LabelPresAF2 = FormatText("YES (checked each 30s -> #%d)", LensCheckCount);
  t.details = FormatLensDetails(data);
  return t;
}

LensPageTexts PresentLens(const TDataOUT& data, double Version, std::uint16_t LensCheckCount) {
  LensPageTexts texts;
  if (UsesAdvancedLensPage(Version)) {
    texts.advanced = FormatLensAdvanced(data, LensCheckCount);
  } else {
    texts.basic = FormatLensBasic(data);
  }
  return texts;
}

}  // namespace vesk
