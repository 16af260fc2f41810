#pragma once

#include <string>

namespace vesk {

// The settings file's texts are 8-bit in the system's code page, Windows-1252 ("é" is the
// byte 0xE9, "€" 0x80), as the Windows program wrote them; the pages edit UTF-8.
// Every byte reads as one character (the five bytes the code page leaves free as the control
// characters of the same number, as Windows reads them), so a text read and written again
// keeps its bytes.
std::string CodePageToUtf8(const std::string& bytes);

// A character the code page has no byte for, or a byte that is no UTF-8, becomes "?", as
// Windows writes it.
std::string Utf8ToCodePage(const std::string& utf8);

}  // namespace vesk
