#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::cli {

// A Windows command line from its words, quoted so that the C runtime's argument reading
// (CommandLineToArgvW's rules) gives each word back as it was: a word with a blank, a tab or
// a quote, or an empty one, goes in quotes, its quotes escaped and the backslashes before them
// and before the closing quote doubled ("C:\ProgramData\Vesk\" would otherwise swallow the
// quote). The service manager starts the service with such a line.
std::wstring WindowsCommandLine(const std::vector<std::wstring>& words);

}  // namespace vesk::cli
