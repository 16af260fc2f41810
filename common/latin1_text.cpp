/*
 * Copies bytes below 0x80 as they are and writes each other byte as two UTF-8 bytes: 0xE9 becomes
 * 0xC3 0xA9.
 */
#include "common/latin1_text.h"

namespace vesk {

std::string Latin1ToUtf8(const std::string& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

}  // namespace vesk
