#pragma once

#include <string>

namespace vesk {

// The board's texts (a lens name, the board's own strings) are one 8-bit character per byte,
// Latin-1; UTF-8 for whatever wants it (the lens page, MQTT's JSON, the web page).
std::string Latin1ToUtf8(const std::string& text);

}  // namespace vesk
