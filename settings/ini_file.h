#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "settings/ini_document.h"
#include "settings/ini_values.h"

namespace vesk {

// One value to write: section, key and the value's text.
struct TIniValue {
  std::string section;
  std::string key;
  std::string text;
};

// An INI file on disk. Each Read looks at the file as it is now and every write reaches the
// file at once, merged into what the file holds, so there is no separate save step and
// hand edits made while the program runs are kept.
//
// Reads never fail (TIniValues gives the defaults). Writes raise EInOutError
// "Unable to write to " + the path on failure.
class TIniFile {
 public:
  // A file holding a non-empty value under one of the secret keys is kept readable by its
  // owner only.
  explicit TIniFile(std::filesystem::path path,
                    std::vector<std::pair<std::string, std::string>> secretKeys = {});

  const std::filesystem::path& path() const { return path_; }

  // Removes the temporary files that writers of this file killed during a write left beside
  // it (those of a process that still runs are left alone). Reads and writes never look at
  // them; this only keeps the folder clean. Never raises.
  void RemoveLeftTemporaries() const;

  // The file as it is now, parsed once; a missing or unreadable file reads as an empty one.
  TIniValues Read() const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteFloat(const std::string& section, const std::string& key, double value);

  // Writes the values in order with one replacement of the file.
  void WriteValues(const std::vector<TIniValue>& values);

  // The texts the typed writes store: "12", "1"/"0", general format with the point.
  static std::string IntegerText(long long value);
  static std::string BoolText(bool value);
  static std::string FloatText(double value);

 private:
  TIniDocument Load() const;
  bool HoldsSecret(const TIniDocument& document) const;

  std::filesystem::path path_;
  std::vector<std::pair<std::string, std::string>> secretKeys_;
};

}  // namespace vesk
