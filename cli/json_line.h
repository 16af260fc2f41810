#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vesk::cli {

// vesk-cli's JSON: `value` (an object, as every command prints) on one line, with its newline.
// Fields keep the order they were added in. The texts are taken one 8-bit character per byte,
// as the board and the lens send theirs, and come out as plain ASCII: quotes and backslashes
// escaped, every other byte below 0x20 and from 0x7F as "\u00XX" in capitals ("\u00B0",
// "\u000A"). Numbers with a fraction part in their type are written as the system writes
// numbers (FloatToText: up to 15 significant digits, "50", "0.1515", "1.5E-7"), infinite and
// undefined ones as null; integers and booleans as nlohmann writes them.
std::string JsonLine(const nlohmann::ordered_json& value);

}  // namespace vesk::cli
