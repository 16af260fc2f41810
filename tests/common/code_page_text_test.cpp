// The settings file's 8-bit texts in the system's code page, Windows-1252, and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "common/code_page_text.h"

namespace vesk {
namespace {

// Checks the conversion between the settings file's 8-bit code-page bytes and UTF-8. Each Case
// pairs the bytes as the file holds them with their UTF-8 text. The first test converts both ways,
// and the second sends all 256 byte values there and back. The third feeds UTF-8 that the code
// page cannot hold, or that is malformed, and expects one question mark for each such character or
// broken sequence.
struct Case {
  const char* what;
  std::string bytes;  // as the file holds them
  std::string utf8;
};

TEST(CodePageText, TextsBothWays) {
  const Case cases[] = {
      {"plain text", "Websrv /general/", "Websrv /general/"},
      {"accent of Latin-1's half", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"euro of the code page's own row", "\x80", "\xE2\x82\xAC"},
      {"ligature and quotes", "\x9C\x93\x94", "\xC5\x93\xE2\x80\x9C\xE2\x80\x9D"},
      {"a byte the code page leaves free", "\x81", "\xC2\x81"},
      {"degree sign", "\xB0", "\xC2\xB0"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf8(c.bytes), c.utf8) << c.what;
    EXPECT_EQ(Utf8ToCodePage(c.utf8), c.bytes) << c.what;
  }
}

TEST(CodePageText, EveryByteReadAndWrittenAgainKeepsItsValue) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all)), all);
}

TEST(CodePageText, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  const Case cases[] = {
      {"Greek omega", "pass?", "pass\xCE\xA9"},
      {"outside the basic plane", "?", "\xF0\x9F\x98\x80"},
      {"a lone Latin-1 byte, no UTF-8", "?t?", "\xE9t\xE9"},
      {"a cut sequence", "a?b",
       "a\xE2\x82"
       "b"},
      {"an overlong slash", "?", "\xC0\xAF"},
  };
  // Only the UTF-8 to code-page direction is checked, because a question mark read back gives a
  // question mark, not the text it replaced.
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCodePage(c.utf8), c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace vesk
