/*
 * Wraps one INI file on disk. Load parses its whole text, Read turns that into TIniValues and
 * swallows read errors, and every writer ends in WriteValues, which loads the current content,
 * sets each value and replaces the file only when something changed. The typed writers format
 * through IntegerText, BoolText and FloatText, the texts TIniValues parses back.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/durable_replace.h"
#include "common/exceptions.h"
#include "common/number_text.h"

namespace vesk {
TIniFile::TIniFile(std::filesystem::path path,
                   std::vector<std::pair<std::string, std::string>> secretKeys)
    : path_(std::move(path)), secretKeys_(std::move(secretKeys)) {}

void TIniFile::RemoveLeftTemporaries() const {
  RemoveAbandonedTemporaries(path_);
}

// A missing file is an empty one; a file that exists but cannot be read raises, so that a
// write never replaces content it could not see.
TIniDocument TIniFile::Load() const {
  std::error_code error;
  // exists fills error instead of raising; only a clean "no such file" counts as empty, while an
  // error falls through and raises below.
  if (!std::filesystem::exists(path_, error) && !error) {
    return {};
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  if (error || !in || in.bad()) {
    throw EInOutError("Unable to read " + path_.string());
  }
  return TIniDocument(content.str());
}

TIniValues TIniFile::Read() const {
  try {
    return TIniValues(Load());
  } catch (const EInOutError&) {
    return {};
  }
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  WriteValues({{section, key, value}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, IntegerText(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, BoolText(value));
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatText(value));
}

void TIniFile::WriteValues(const std::vector<TIniValue>& values) {
  TIniDocument document;
  try {
    document = Load();
  } catch (const EInOutError&) {
    throw EInOutError("Unable to write to " + path_.string());
  }
  bool changed = false;
  for (const auto& value : values) {
    // Set comes first so it runs for every value even once changed is true; writing "5" over an
    // existing "5" leaves changed false and the file untouched.
    changed = document.Set(value.section, value.key, value.text) || changed;
  }
  const bool secret = HoldsSecret(document);
  if (changed) {
    ReplaceFileContent(path_, document.Text(), secret);
  } else if (secret) {
    // Nothing new to write, but a password put in by hand is still hidden from others.
    RestrictToOwner(path_);
  }
}

bool TIniFile::HoldsSecret(const TIniDocument& document) const {
  for (const auto& [section, key] : secretKeys_) {
    const auto value = document.Find(section, key);
    // A key that is present but empty does not count as a secret.
    if (value && !value->empty()) {
      return true;
    }
  }
  return false;
}

std::string TIniFile::IntegerText(long long value) {
  return std::to_string(value);
}

std::string TIniFile::BoolText(bool value) {
  return value ? "1" : "0";
}

std::string TIniFile::FloatText(double value) {
  return FloatToText(value);
}

}  // namespace vesk
