/*
 * Turns the simulator's command-line arguments into a SimOptions, starting from the default model
 * preset. A CommandLine is given --preset, then every option of two static tables: value options
 * that check their text, and flags that set one field. Every bad value, missing or extra value and
 * unknown option ends in an Exception that names the option and the reason. The tables are built
 * once and shared by every parse, while the lambdas registered per call capture that call's
 * options by reference.
 */
#include "sim/sim_options.h"

#include <algorithm>
#include <functional>
#include <map>

#include "common/command_line.h"
#include "common/exceptions.h"
#include "common/number_text.h"
#include "sim/model_presets.h"

namespace vesk::sim {
namespace {

// Every refusal goes through here, so each message reads "option: reason", e.g. "--port: '0' is
// not a number from 1 to 255".
[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw Exception(option + ": " + why);
}

long long Integer(const std::string& option, const std::string& text, long long low,
                  long long high) {
  long long value = 0;
  // The value is kept only when TextToInt accepts the text and the value lies within low..high,
  // both bounds included.
  if (!TextToInt(text, value, true) || value < low || value > high) {
    Refuse(option, "'" + text + "' is not a number from " + std::to_string(low) + " to " +
                       std::to_string(high));
  }
  return value;
}

std::uint8_t Byte(const std::string& option, const std::string& text) {
  // The 0..255 check keeps the cast lossless: "256" is refused instead of wrapping to 0.
  return static_cast<std::uint8_t>(Integer(option, text, 0, 255));
}

void ApplyPreset(SimOptions& options, const std::string& name) {
  // An unknown name throws before anything changes.
  const ModelPreset* preset = FindPreset(name);
  if (preset == nullptr) {
    Refuse("--preset", "no model is called '" + name + "' (see --help)");
  }
  // Only type, major, minor and feature come from the preset; the serial, the lens and everything
  // else keep their values.
  BoardIdentity& id = options.setup.identity;
  id.type = preset->type;
  id.major = preset->major;
  id.minor = preset->minor;
  id.feature = preset->feature;
}

// 2.20 is minor 20 and 2.2 minor 2: the board sends the two numbers as they are written.
void ApplyFirmware(BoardIdentity& id, const std::string& text) {
  const auto point = text.find('.');
  if (point == std::string::npos) {
    Refuse("--firmware", "'" + text + "' is not MAJOR.MINOR");
  }
  // The text before the first point is the major and everything after it the minor, each checked
  // as 0..255.
  id.major = Byte("--firmware", text.substr(0, point));
  id.minor = Byte("--firmware", text.substr(point + 1));
}

void ApplySerial(BoardIdentity& id, const std::string& text) {
  // Exactly six characters, each '0' to '9'; the serial stays text, so leading zeros as in
  // "004512" are kept.
  if (text.size() != 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Refuse("--serial", "'" + text + "' is not six digits");
  }
  id.serial = text;
}

void ApplyLensCodes(LensSetup& lens, const std::string& text) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) {
    Refuse("--lens-codes", "'" + text + "' is not two codes A,B");
  }
  // Split at the first comma: "12,40" sets code A to 12 and code B to 40.
  lens.apertureCodeA = Byte("--lens-codes", text.substr(0, comma));
  lens.apertureCodeB = Byte("--lens-codes", text.substr(comma + 1));
}

// "C,RH": a temperature in °C and a relative humidity from 0 to 100 %.
HeldAir OutsideAir(const std::string& text) {
  const auto comma = text.find(',');
  HeldAir air;
  // The parses run only when a comma exists, and the range tests are written negated so that a
  // NaN, which fails every comparison, is refused too.
  if (comma == std::string::npos || !TextToFloat(text.substr(0, comma), air.celsius) ||
      !TextToFloat(text.substr(comma + 1), air.percent) || !(air.celsius >= -60) ||
      !(air.celsius <= 80) || !(air.percent >= 0) || !(air.percent <= 100)) {
    Refuse("--outside", "'" + text + "' is not C,RH (-60 to 80 °C, 0 to 100 %)");
  }
  return air;
}

double Speed(const std::string& text) {
  double value = 0;
  // !(value > 0) refuses zero, negatives and NaN alike; 1e6 is the largest factor taken.
  if (!TextToFloat(text, value) || !(value > 0) || value > 1e6) {
    Refuse("--speed", "'" + text + "' is not a factor above 0");
  }
  return value;
}

using ValueOption = std::function<void(SimOptions&, const std::string&)>;
using FlagOption = std::function<void(SimOptions&)>;

const std::map<std::string, ValueOption>& ValueOptions() {
  // Built on first use and kept for the program's life; each entry validates its text and stores
  // it into the SimOptions it is handed.
  static const std::map<std::string, ValueOption> options{
      {"--port",
       [](SimOptions& o, const std::string& v) { o.port = Integer("--port", v, 1, 255); }},
      {"--folder", [](SimOptions& o, const std::string& v) { o.folder = v; }},
      {"--model",
       [](SimOptions& o, const std::string& v) { o.setup.identity.type = Byte("--model", v); }},
      {"--firmware",
       [](SimOptions& o, const std::string& v) { ApplyFirmware(o.setup.identity, v); }},
      {"--feature", [](SimOptions& o,
                       const std::string& v) { o.setup.identity.feature = Byte("--feature", v); }},
      {"--serial", [](SimOptions& o, const std::string& v) { ApplySerial(o.setup.identity, v); }},
      {"--lens-id",
       [](SimOptions& o, const std::string& v) {
         // 0xFFFF is the largest uint16_t, so the cast never truncates.
         o.setup.lens.id = static_cast<std::uint16_t>(Integer("--lens-id", v, 0, 0xFFFF));
       }},
      {"--lens-codes",
       [](SimOptions& o, const std::string& v) { ApplyLensCodes(o.setup.lens, v); }},
      {"--lens-name", [](SimOptions& o, const std::string& v) { o.setup.lens.name = v; }},
      {"--seed",
       [](SimOptions& o, const std::string& v) {
         // 0xFFFFFFFF is the largest uint32_t and fits in long long, so every accepted seed
         // survives the cast.
         o.setup.seed = static_cast<std::uint32_t>(Integer("--seed", v, 0, 0xFFFFFFFF));
       }},
      {"--speed", [](SimOptions& o, const std::string& v) { o.speed = Speed(v); }},
      {"--outside",
       [](SimOptions& o, const std::string& v) { o.setup.outsideAir = OutsideAir(v); }},
      {"--record", [](SimOptions& o, const std::string& v) { o.record = v; }},
      {"--delay",
       [](SimOptions& o, const std::string& v) {
         // At most 60000 ms, one minute.
         o.setup.faults.delay = std::chrono::milliseconds(Integer("--delay", v, 0, 60000));
       }},
      {"--bad-checksum-every",
       [](SimOptions& o, const std::string& v) {
         // The lower bound 1 keeps zero out.
         o.setup.faults.badChecksumEvery =
             static_cast<unsigned>(Integer("--bad-checksum-every", v, 1, 1000000));
       }},
      {"--fault-mix",
       [](SimOptions& o, const std::string& v) {
         o.setup.faults.mixPercent = static_cast<unsigned>(Integer("--fault-mix", v, 0, 100));
       }},
      {"--data-ext-length",
       [](SimOptions& o, const std::string& v) {
         // Only 1 to 19 is accepted.
         o.setup.faults.dataExtLength =
             static_cast<std::size_t>(Integer("--data-ext-length", v, 1, 19));
       }},
  };
  return options;
}

const std::map<std::string, FlagOption>& FlagOptions() {
  // Each flag only sets one bool, so giving a flag twice has the same effect as giving it once.
  static const std::map<std::string, FlagOption> options{
      {"--help", [](SimOptions& o) { o.help = true; }},
      {"--no-lens", [](SimOptions& o) { o.setup.lens.present = false; }},
      {"--lens-name-unknown", [](SimOptions& o) { o.setup.lens.knowsNameOrder = false; }},
      {"--silent", [](SimOptions& o) { o.setup.faults.silent = true; }},
      {"--bad-start", [](SimOptions& o) { o.setup.faults.badStart = true; }},
      {"--short-reply", [](SimOptions& o) { o.setup.faults.shortReply = true; }},
      {"--long-length", [](SimOptions& o) { o.setup.faults.overLongLength = true; }},
      {"--refuse-settings", [](SimOptions& o) { o.setup.faults.refuseSettings = true; }},
      {"--short-version", [](SimOptions& o) { o.setup.faults.shortVersion = true; }},
      {"--converter-faulted", [](SimOptions& o) { o.setup.faults.converterFaulted = true; }},
  };
  return options;
}

}  // namespace

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions options;
  // Applied before any option is registered, so a run with no arguments still has a full identity.
  ApplyPreset(options, std::string(kDefaultPreset));
  CommandLine line;
  // Added first, so applied first: the other options override the preset's values.
  line.Value("--preset", [&options](const std::string& name) { ApplyPreset(options, name); });
  for (const auto& option : ValueOptions()) {
    const ValueOption& apply = option.second;
    // apply refers to an element of the static map, which outlives the loop and the parse, so the
    // captured reference stays valid.
    line.Value(option.first, [&options, &apply](const std::string& v) { apply(options, v); });
  }
  for (const auto& option : FlagOptions()) {
    const FlagOption& apply = option.second;
    line.Flag(option.first, [&options, &apply] { apply(options); });
  }
  std::vector<std::string> unknown;
  try {
    unknown = line.Parse(args);
  } catch (const CommandLineError& e) {
    // Every option is added with a take function, so a repeated one is applied again.
    Refuse(e.option,
           e.kind == CommandLineError::Kind::NeedsValue ? "needs a value" : "takes no value");
  }
  if (!unknown.empty()) {
    // Only the first unknown argument is reported, cut at '=': "--colour=red" is reported as
    // "--colour".
    Refuse(unknown.front().substr(0, unknown.front().find('=')), "unknown option (see --help)");
  }
  return options;
}

}  // namespace vesk::sim
