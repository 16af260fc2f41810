#pragma once

#include <string>

namespace vesk {

// The text of a JSON value, as every program writes its JSON: on one line without blanks, and
// bytes that are no UTF-8 written as U+FFFD rather than raised on (a board's text or a setting
// may hold any byte). With `ascii`, every character from 0x7F is written as a "\u" escape.
// Json is nlohmann::json or nlohmann::ordered_json: common/ includes no JSON library itself,
// the folders that use one instantiate this with it.
template <class Json>
std::string JsonText(const Json& value, bool ascii = false) {
  return value.dump(-1, ' ', ascii, Json::error_handler_t::replace);
}

}  // namespace vesk
