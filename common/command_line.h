#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vesk {

// A command line the options could not be read from; each program words it for its users.
class CommandLineError : public std::runtime_error {
 public:
  enum class Kind {
    NeedsValue,    // the line ends with an option that takes a value
    TakesNoValue,  // a flag given as "--name=VALUE"
    Repeated,      // an option taken once, given again
  };
  CommandLineError(Kind kind, std::string option, std::string value = {});

  Kind kind;
  std::string option;  // "--name"
  std::string value;   // TakesNoValue: what followed the "="
};

// The options of a program's command line, read by CLI11 (common/ includes it nowhere else):
// "--name VALUE" or "--name=VALUE" anywhere among the other words, the value taken whatever
// it looks like ("--folder --json" is a folder called "--json"), and flags "--name". No option
// is known before it is added; CLI11's own help and texts are not used, each program has its
// usage text.
class CommandLine {
 public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // An option with a value: take gets each value given, in their order.
  void Value(const std::string& name, std::function<void(const std::string&)> take);
  // An option with a value given at most once: its value, nullopt when absent.
  void Value(const std::string& name, std::optional<std::string>& value);
  // A flag: take runs each time it is given.
  void Flag(const std::string& name, std::function<void()> take);
  // A flag given at most once: whether it was.
  void Flag(const std::string& name, bool& given);

  // Reads the options out of args, then hands their values over, option by option in the
  // order they were added. The words that are no option of this line come back in their
  // order: the program's own arguments, and the unknown options for it to refuse. Raises
  // CommandLineError, or what a take function raises.
  std::vector<std::string> Parse(const std::vector<std::string>& args);

 private:
  struct Added;
  std::unique_ptr<CLI::App> app_;
  std::vector<Added> added_;
};

}  // namespace vesk
