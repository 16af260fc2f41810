#include "cli/json_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vesk::cli {
namespace {

using Json = nlohmann::ordered_json;

TEST(CliJson, TextsComeOutAsPlainAsciiWithCapitalEscapes) {
  struct Case {
    std::string text;
    const char* json;
  };
  // The braced list builds an initializer list of Case; c.json is streamed as the failure message
  // so a failing row names itself.
  for (const Case& c : {
           Case{"EF15mm f/2.8", R"("EF15mm f/2.8")"},
           Case{"", R"("")"},
           Case{"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
           Case{"\\u00e9", R"("\\u00e9")"},
           Case{std::string("a\0b\x1F\x7F", 5), R"("a\u0000b\u001F\u007F")"},
           // The control characters JSON has a letter for are written like every other.
           Case{"\b\t\n\f\r", R"("\u0008\u0009\u000A\u000C\u000D")"},
           // One 8-bit character per byte, as the lens sends its name: never an exception,
           // whatever the bytes, UTF-8 or not.
           Case{"\xE9t\xFF", R"("\u00E9t\u00FF")"},
           Case{"\xC3\xA9", R"("\u00C3\u00A9")"},
           Case{"\xC3", R"("\u00C3")"},
           Case{"20\xB0"
                "C",
                R"("20\u00B0C")"},
       }) {
    // Each row becomes a one-field object, so the expected line is the fixed prefix, the row's
    // JSON, the closing brace and the newline.
    EXPECT_EQ(JsonLine({{"LensName", c.text}}), std::string(R"({"LensName":)") + c.json + "}\n")
        << c.json;
  }
}

TEST(CliJson, NumbersWithAFractionAreWrittenAsTheSystemWritesThem) {
  struct Case {
    double number;
    const char* json;
  };
  for (const Case& c : {
           // A whole 50.0 loses its fraction. 0.1 + 0.2 is held as 0.30000000000000004, which at
           // 15 significant digits comes out "0.3".
           Case{50.0, "50"},
           Case{-0.25, "-0.25"},
           Case{0.1515, "0.1515"},
           Case{0.1 + 0.2, "0.3"},
           Case{45678.123456789, "45678.123456789"},
           Case{1e20, "1E20"},
           Case{1.5e-7, "1.5E-7"},
           Case{1e15, "1E15"},
           Case{0.0001, "0.0001"},
           Case{std::numeric_limits<double>::quiet_NaN(), "null"},
           Case{std::numeric_limits<double>::infinity(), "null"},
           Case{-std::numeric_limits<double>::infinity(), "null"},
       }) {
    // NaN and both infinities have no JSON number, so each is written as null.
    EXPECT_EQ(JsonLine({{"TempExt", c.number}}), std::string(R"({"TempExt":)") + c.json + "}\n")
        << c.json;
  }
}

TEST(CliJson, ObjectKeepsFieldOrderAndTheKindOfEachValue) {
  // ordered_json keeps insertion order, and 12345678901 needs more than 32 bits yet is written
  // whole.
  Json json = {{"TempExt", -0.25}, {"Poll", 12345678901LL}};
  json["lensID"] = std::uint16_t{19490};
  // A uint8_t 50 is written as the number 50, not as a character.
  json["PowerHeaterLevel"] = std::uint8_t{50};
  json["offset"] = std::int16_t{-300};
  json["PresenceAF"] = true;
  json["ActiveHeater"] = false;
  json["LensName"] = "x";
  json["FACanonDiaphInf"] = std::vector<std::string>{"f/2.8", "\"q\"\xE9"};
  json["none"] = Json::array();
  EXPECT_EQ(JsonLine(json),
            R"({"TempExt":-0.25,"Poll":12345678901,"lensID":19490,"PowerHeaterLevel":50,)"
            R"("offset":-300,"PresenceAF":true,"ActiveHeater":false,"LensName":"x",)"
            R"("FACanonDiaphInf":["f/2.8","\"q\"\u00E9"],"none":[]})"
            "\n");
  // An object with no fields still gets its braces and the newline.
  EXPECT_EQ(JsonLine(Json::object()), "{}\n");
}

}  // namespace
}  // namespace vesk::cli
