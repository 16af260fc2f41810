#include "common/command_line.h"

#include <algorithm>

#include <CLI/CLI.hpp>

namespace vesk {

CommandLineError::CommandLineError(Kind kind_, std::string option_, std::string value_)
    : std::runtime_error(option_),
      kind(kind_),
      option(std::move(option_)),
      value(std::move(value_)) {}

struct CommandLine::Added {
  std::string name;
  CLI::Option* option;
  bool flag;
  bool once;
  std::function<void(const std::string&)> take;
};

CommandLine::CommandLine() : app_(std::make_unique<CLI::App>()) {
  app_->set_help_flag();  // each program has its own help
  app_->allow_extras();   // the other words are given back
}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const std::string& name, std::function<void(const std::string&)> take) {
  // Every value given is kept, so that the line's take functions see them all.
  CLI::Option* option =
      app_->add_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  added_.push_back({name, option, false, false, std::move(take)});
}

void CommandLine::Value(const std::string& name, std::optional<std::string>& value) {
  Value(name, [&value](const std::string& given) { value = given; });
  added_.back().once = true;
}

void CommandLine::Flag(const std::string& name, std::function<void()> take) {
  added_.push_back({name, app_->add_flag(name), true, false,
                    [take = std::move(take)](const std::string&) { take(); }});
}

void CommandLine::Flag(const std::string& name, bool& given) {
  Flag(name, [&given] { given = true; });
  added_.back().once = true;
}

std::vector<std::string> CommandLine::Parse(const std::vector<std::string>& args) {
  std::vector<std::string> lastFirst;  // as CLI11 reads them
  for (auto word = args.rbegin(); word != args.rend(); ++word) {
    // CLI11 reads "--name=" as "--name": it would take the next word for the value ("--device=
    // --json", a device called "--json"), and a flag as given. The empty value written goes as
    // a word of its own; a flag takes none.
    const auto named = std::find_if(added_.begin(), added_.end(),
                                    [&](const Added& a) { return a.name + "=" == *word; });
    if (named == added_.end()) {
      lastFirst.push_back(*word);
    } else if (named->flag) {
      throw CommandLineError(CommandLineError::Kind::TakesNoValue, named->name);
    } else {
      lastFirst.push_back("");
      lastFirst.push_back(named->name);
    }
  }
  try {
    app_->parse(lastFirst);
  } catch (const CLI::ArgumentMismatch&) {
    // Raised only when the words run out before an option's value: the last word is it.
    throw CommandLineError(CommandLineError::Kind::NeedsValue, args.back());
  }
  for (const Added& added : added_) {
    const std::vector<std::string>& given = added.option->results();
    if (added.once && given.size() > 1) {
      throw CommandLineError(CommandLineError::Kind::Repeated, added.name);
    }
    for (const std::string& value : given) {
      // CLI11 gives a flag "true", or what followed its "=".
      if (added.flag && value != "true") {
        throw CommandLineError(CommandLineError::Kind::TakesNoValue, added.name, value);
      }
      added.take(value);
    }
  }
  return app_->remaining();
}

}  // namespace vesk
