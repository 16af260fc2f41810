/*
 * Reads a line from standard input with the terminal's echo off, through the console mode on
 * Windows and termios elsewhere. EchoOff saves the mode, clears the echo, and restores the saved
 * mode on destruction only when its own change succeeded. ReadHiddenLine creates it only when
 * input is a terminal, so piped input is read plainly, with no prompt.
 */
#include "cli/terminal_line.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vesk::cli {
namespace {

// The terminal's echo off for its lifetime (nothing when input is no terminal).
class EchoOff {
 public:
  EchoOff() {
#ifdef _WIN32
    input_ = ::GetStdHandle(STD_INPUT_HANDLE);
    // GetConsoleMode fails when input is no console, leaving changed_ false so the destructor
    // restores nothing.
    if (::GetConsoleMode(input_, &mode_)) {
      changed_ = ::SetConsoleMode(input_, mode_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
#else
    if (::tcgetattr(STDIN_FILENO, &mode_) == 0) {
      termios quiet = mode_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;  // the line end still shows, so the next text starts a line
      changed_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
#endif
  }
  ~EchoOff() {
    if (changed_) {
#ifdef _WIN32
      ::SetConsoleMode(input_, mode_);
#else
      ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_);
#endif
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
#ifdef _WIN32
  HANDLE input_ = nullptr;
  DWORD mode_ = 0;
#else
  termios mode_{};
#endif
  bool changed_ = false;
};

}  // namespace

bool InputIsTerminal() {
#ifdef _WIN32
  return ::_isatty(::_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) != 0;
#endif
}

std::optional<std::string> ReadHiddenLine(std::istream& in, std::ostream& promptTo,
                                          const std::string& prompt) {
  std::optional<EchoOff> quiet;
  if (InputIsTerminal()) {
    quiet.emplace();
    promptTo << prompt << std::flush;
  }
  std::string line;
  if (!std::getline(in, line)) {
    return std::nullopt;
  }
  // A line ended by CR LF keeps its CR after getline; it is dropped here.
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

}  // namespace vesk::cli
