#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::cli {

// Exit codes of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// What a command receives: its own arguments (after its name) and where to write.
struct CliContext {
  std::vector<std::string> args;
  std::ostream& out;
  std::ostream& err;
  // The folder of --log-folder, when given: a command that keeps its own program folder
  // logs there only when asked to.
  std::optional<std::string> logFolder = std::nullopt;
};

// One top-level command (`history`, …). A new command is a file of its own with a run
// function, and one line in the table of main.cpp.
struct CliCommand {
  const char* name;
  const char* summary;
  int (*run)(CliContext& context);
};

// Bad usage: the message is shown with a hint to --help and the exit code is kExitUsage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool IsHelp(const std::string& arg);

// "help" only as the first argument: later it may be the value of --folder. Help comes before
// any mistake on the line. Prints the usage when asked.
bool HelpAsked(CliContext& context, const std::string& usage);

// The words of a command's line that are no option of it, in their order, as
// CommandLine::Parse (common/command_line.h) gives them back.
using Words = std::vector<std::string>;

// Raises UsageError when a word looks like an option: one the command does not know.
void RejectUnknownOptions(const Words& words);

// Raises UsageError for any word: an unknown option first, else the first word.
void ExpectNoArguments(const Words& words);

// Takes word out of words wherever it stands; true when it was there.
bool TakeWord(Words& words, const std::string& word);

double PositiveNumber(const std::string& option, const std::string& text);

// A whole number from minimum to maximum, else UsageError.
long long WholeNumber(const std::string& option, const std::string& text, long long minimum,
                      long long maximum);

// A number from minimum to maximum (the point as decimal separator), else UsageError.
double NumberFrom(const std::string& option, const std::string& text, double minimum,
                  double maximum);

// "on" or "off", else UsageError naming what.
bool OnOff(const std::string& what, const std::string& text);

// Takes the first word that does not look like an option, which must be on or off.
bool TakeSwitch(Words& words, const std::string& what);

}  // namespace vesk::cli
