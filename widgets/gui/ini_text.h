#pragma once

#include <QString>

#include <string>

#include "common/code_page_text.h"

namespace vesk {

// A text of the settings file (8-bit, the system's code page) as a page shows it, and what a
// page stores of an edited one.
inline QString IniText(const std::string& bytes) {
  return QString::fromStdString(CodePageToUtf8(bytes));
}

inline std::string IniBytes(const QString& text) {
  return Utf8ToCodePage(text.toStdString());
}

}  // namespace vesk
