#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace vesk::cli {

// Whether standard input is a terminal (someone typing) rather than a pipe or a file.
bool InputIsTerminal();

// One line of standard input without its line end; none at its end. On a terminal the prompt
// is written to promptTo once the echo is off, the typing is not echoed (a password never
// shows on the screen), and the echo is back before it returns, whatever happens.
std::optional<std::string> ReadHiddenLine(std::istream& in, std::ostream& promptTo,
                                          const std::string& prompt);

}  // namespace vesk::cli
