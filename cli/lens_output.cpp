/*
 * Builds a poll's lens report in two forms: a block of labelled text lines, or one JSON line. Both
 * read the poll's texts. When a basic set is there, it gives the fixed aperture captions.
 * Otherwise the advanced set is used, and it stops at presence unless lens details are present.
 * With details, the text shows the detail labels, while the JSON reads focal length and distances
 * straight from the raw lens bytes. The aperture list comes from the lens state unless the poll
 * carries a lens error, which replaces it.
 */
#include "cli/lens_output.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "cli/device_output.h"
#include "cli/json_line.h"
#include "lens/iris_orders.h"

namespace vesk::cli {
namespace {

// Captions of the kFixedApertures table, in table order; used only when the poll has basic texts.
std::vector<std::string> FixedApertureNames() {
  std::vector<std::string> names;
  for (const FixedAperture& aperture : kFixedApertures) {
    names.emplace_back(aperture.caption);
  }
  return names;
}

// Friendly names of the apertures the lens state lists, in list order.
std::vector<std::string> ApertureNames(const TACanonDiaphInf& list) {
  std::vector<std::string> names;
  for (const TCanonDiaphInf& aperture : list) {
    names.push_back(aperture.FrendlyName);
  }
  return names;
}

// Joins with single spaces and no leading or trailing one: {"a", "b"} gives "a b", and an empty
// list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : " ") + name;
  }
  return text;
}

// Reads a big-endian 16-bit word from bytes n and n+1: bytes 1 and 44 give 1*256+44 = 300. The
// caller keeps n+1 inside the array.
long long WordAt(const TArrayLens& bytes, std::size_t n) {
  return bytes[n] * 256 + bytes[n + 1];
}

}  // namespace

std::string LensText(const LensPoll& poll, const LensState& lens, const TDataOUT& data) {
  // Basic texts win: with them the result is exactly these four lines, with no lens details.
  if (const auto& basic = poll.texts.basic) {
    return TextLine("Presence:", basic->Label_EF_Presence) +
           TextLine("Lens information:", basic->LabelID_Obj) +
           TextLine("Min Max aperture:", basic->LabelCanonApertureMinMax) +
           TextLine("Apertures:", Joined(FixedApertureNames()));
  }
  // With no basic texts, the advanced set is taken as present and dereferenced.
  const LensAdvancedTexts& advanced = *poll.texts.advanced;
  std::string text = TextLine("Presence:", advanced.LabelPresAF2);
  // Without lens details, only the presence line is given.
  if (!advanced.details) {
    return text;
  }
  const LensDetailTexts& details = *advanced.details;
  text +=
      TextLine("Identifier:", details.Label_Lens_ID) + TextLine("Name:", Printable(data.LensName)) +
      TextLine("Focal length:", details.LabelFocale) + TextLine("Distance d1:", details.Labeld1) +
      TextLine("Distance d2:", details.Labeld2) + TextLine("Iris max:", details.range.LabelAFmax) +
      TextLine("Iris min:", details.range.LabelAFmin);
  // A lens error replaces the aperture list with "none: " followed by the error text.
  return text + TextLine("Apertures:", poll.lensError
                                           ? "none: " + *poll.lensError
                                           : Joined(ApertureNames(lens.FACanonDiaphInf)));
}

std::string LensJson(const LensPoll& poll, const LensState& lens, const TDataOUT& data) {
  // These three fields lead every object, whatever branch follows, since ordered_json keeps
  // insertion order.
  nlohmann::ordered_json json = {{"PresenceAF", data.PresenceAF},
                                 {"FirstByteAF", data.FirstByteAF},
                                 {"LensCheckCount", lens.LensCheckCount}};
  if (const auto& basic = poll.texts.basic) {
    json["LabelID_Obj"] = basic->LabelID_Obj;
    json["LabelCanonApertureMinMax"] = basic->LabelCanonApertureMinMax;
    // The same fixed captions as the text form, as a JSON array.
    json["FACanonDiaphInf"] = FixedApertureNames();
    return JsonLine(json);
  }
  const auto& details = poll.texts.advanced->details;
  if (!details) {
    return JsonLine(json);
  }
  json["lensID"] = data.lensID;
  json["LensName"] = data.LensName;
  // Focal length is the word at bytes 12 and 13 as a whole number. The distances at bytes 14-15
  // and 16-17 are divided by 100, so a word of 250 gives 2.5.
  json["Focale"] = WordAt(data.LensData, 12);
  json["d1"] = WordAt(data.LensData, 14) / 100.0;
  json["d2"] = WordAt(data.LensData, 16) / 100.0;
  json["FExtendedCANON"] = details->range.FExtendedCANON;
  json["LabelAFmax"] = details->range.LabelAFmax;
  json["LabelAFmin"] = details->range.LabelAFmin;
  if (poll.lensError) {
    // An empty array keeps the aperture key present even on error, with lensError beside it.
    json["FACanonDiaphInf"] = nlohmann::ordered_json::array();
    json["lensError"] = *poll.lensError;
  } else {
    json["FACanonDiaphInf"] = ApertureNames(lens.FACanonDiaphInf);
  }
  return JsonLine(json);
}

}  // namespace vesk::cli
