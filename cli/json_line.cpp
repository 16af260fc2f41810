#include "cli/json_line.h"

#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "common/json_text.h"
#include "common/latin1_text.h"
#include "common/number_text.h"

namespace vesk::cli {
namespace {

using Json = nlohmann::ordered_json;

// The byte an escape of one letter stands for ('n' -> 0x0A); nlohmann writes only these five.
int EscapedByte(char letter) {
  switch (letter) {
    case 'b':
      return 0x08;
    case 't':
      return 0x09;
    case 'n':
      return 0x0A;
    case 'f':
      return 0x0C;
    default:
      return 0x0D;  // 'r'
  }
}

// A text through nlohmann in ASCII, each escape then as vesk-cli has always written it:
// nlohmann writes "\u00e9" and "\n", vesk-cli "\u00E9" and "\u000A".
std::string TextJson(const std::string& bytes) {
  const std::string json = JsonText(Json(Latin1ToUtf8(bytes)), true);
  std::string text;
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '\\') {
      text += json[i];
      continue;
    }
    const char letter = json[++i];
    if (letter == 'u') {
      text += "\\u";
      for (const char digit : json.substr(i + 1, 4)) {
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
      }
      i += 4;
    } else if (letter == '"' || letter == '\\') {
      text += '\\';
      text += letter;
    } else {
      text += FormatText("\\u%04X", EscapedByte(letter));
    }
  }
  return text;
}

std::string ValueJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      std::string fields;
      for (const auto& field : value.items()) {
        fields +=
            (fields.empty() ? "" : ",") + TextJson(field.key()) + ":" + ValueJson(field.value());
      }
      return "{" + fields + "}";
    }
    case Json::value_t::array: {
      std::string items;
      for (const Json& item : value) {
        items += (items.empty() ? "" : ",") + ValueJson(item);
      }
      return "[" + items + "]";
    }
    case Json::value_t::string:
      return TextJson(value.get_ref<const std::string&>());
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      return std::isfinite(number) ? FloatToText(number) : "null";
    }
    default:  // integers, booleans, null
      return JsonText(value);
  }
}

}  // namespace

std::string JsonLine(const Json& value) {
  return ValueJson(value) + "\n";
}

}  // namespace vesk::cli
