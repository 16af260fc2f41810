/*
 * Argument helpers shared by every command. They detect help, refuse unknown options or leftover
 * words, and take words out of the list a CommandLine parse leaves. They also turn option text
 * into checked numbers or on/off values. Each refusal is a UsageError whose message names the
 * option and the refused text.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "common/number_text.h"
#include "device/threshold_values.h"

namespace vesk::cli {

bool IsHelp(const std::string& arg) {
  return arg == "--help" || arg == "-h" || arg == "help";
}

bool HelpAsked(CliContext& context, const std::string& usage) {
  const auto& args = context.args;
  // "--help" and "-h" count anywhere, so "poll --port 3 -h" prints usage, while "poll --folder
  // help" is not help.
  const bool asked = (!args.empty() && IsHelp(args.front())) ||
                     std::any_of(args.begin(), args.end(),
                                 [](const auto& a) { return a == "--help" || a == "-h"; });
  if (asked) {
    context.out << usage;
  }
  return asked;
}

void RejectUnknownOptions(const Words& words) {
  for (const auto& word : words) {
    // A lone "-" is not taken for an option; ExpectNoArguments then refuses it as an unexpected
    // argument.
    if (word.size() > 1 && word[0] == '-') {
      throw UsageError("unknown option " + word);
    }
  }
}

void ExpectNoArguments(const Words& words) {
  // Unknown options are reported first, so "--prot 3" gives "unknown option --prot" rather than an
  // unexpected "3".
  RejectUnknownOptions(words);
  if (!words.empty()) {
    throw UsageError("unexpected argument \"" + words.front() + "\"");
  }
}

bool TakeWord(Words& words, const std::string& word) {
  const auto found = std::find(words.begin(), words.end(), word);
  if (found == words.end()) {
    return false;
  }
  // Only the first occurrence is removed: with "manual manual" one copy stays, and
  // ExpectNoArguments then refuses it.
  words.erase(found);
  return true;
}

double PositiveNumber(const std::string& option, const std::string& text) {
  double value = 0.0;
  // isfinite refuses infinities and NaN in case TextToFloat accepts them; "0" and "-1" are refused
  // by the sign check.
  if (!TextToFloat(text, value) || !std::isfinite(value) || value <= 0.0) {
    throw UsageError(option + " needs a positive number, not \"" + text + "\"");
  }
  return value;
}

long long WholeNumber(const std::string& option, const std::string& text, long long minimum,
                      long long maximum) {
  long long value = 0;
  if (!TextToInt(text, value) || value < minimum || value > maximum) {
    // The whole-number bounds are widened to double to share SettingRefusal's message with
    // NumberFrom.
    throw UsageError(SettingRefusal(
        option, text, {static_cast<double>(minimum), static_cast<double>(maximum)}, true));
  }
  return value;
}

double NumberFrom(const std::string& option, const std::string& text, double minimum,
                  double maximum) {
  double value = 0.0;
  if (!TextToFloat(text, value) || !InSettingRange(value, {minimum, maximum})) {
    throw UsageError(SettingRefusal(option, text, {minimum, maximum}));
  }
  return value;
}

bool OnOff(const std::string& what, const std::string& text) {
  // The match is case-sensitive: "On" or "ON" is refused.
  if (text == "on" || text == "off") {
    return text == "on";
  }
  throw UsageError(what + " takes on or off, not \"" + text + "\"");
}

bool TakeSwitch(Words& words, const std::string& what) {
  // Option-looking words are skipped: in {"off", "extra"}, "off" is taken and "extra" is left for
  // ExpectNoArguments.
  const auto word = std::find_if(words.begin(), words.end(),
                                 [](const std::string& w) { return !w.starts_with("-"); });
  if (word == words.end()) {
    throw UsageError(what + " takes on or off");
  }
  const bool on = OnOff(what, *word);
  words.erase(word);
  return on;
}

}  // namespace vesk::cli
