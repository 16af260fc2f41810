/*
 * Typed lookups over one parsed document, each built on ReadString with a fallback default.
 */
#include "settings/ini_values.h"

#include <utility>  // std::in_range

#include "common/number_text.h"

namespace vesk {

std::string TIniValues::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const {
  return document_.Find(section, key).value_or(defaultValue);
}

int TIniValues::ReadInteger(const std::string& section, const std::string& key,
                            int defaultValue) const {
  long long value = 0;
  // An empty default makes a missing key fail to parse, so it gets the caller's default;
  // 3000000000 parses but is outside int and gets it too.
  if (!TextToInt(ReadString(section, key, ""), value, true) || !std::in_range<int>(value)) {
    return defaultValue;
  }
  return static_cast<int>(value);
}

bool TIniValues::ReadBool(const std::string& section, const std::string& key,
                          bool defaultValue) const {
  // The default is passed as 1 or 0, so a text like "yes" that is no integer gives the default,
  // while "2" reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniValues::ReadFloat(const std::string& section, const std::string& key,
                             double defaultValue) const {
  double value = 0;
  return TextToFloat(ReadString(section, key, ""), value) ? value : defaultValue;
}

}  // namespace vesk
