#pragma once

#include <string>
#include <utility>

#include "settings/ini_document.h"

namespace vesk {

// The values of an INI file as it was read once: every key is looked up in that one reading,
// so reading a dozen keys parses the file once.
//
// Reads never fail: a missing section or key, or a malformed number gives the default.
class TIniValues {
 public:
  TIniValues() = default;
  explicit TIniValues(TIniDocument document) : document_(std::move(document)) {}

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Decimal, or hexadecimal after "0x"; not a number, or beyond 32 bits: the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // An integer, any value other than 0 meaning true.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  // A decimal number with the point; empty or malformed: the default.
  double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;

 private:
  TIniDocument document_;
};

}  // namespace vesk
