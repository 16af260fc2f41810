/*
 * Reads or changes the dome heating settings. The four set options are registered, parsed and
 * turned into a HeatingChange before the board is opened, so a bad value fails without any board
 * contact. Inside the session the stored setup is read and the board is polled once, because the
 * power level, automatic flag and heater state arrive only with a poll. With set, the change is
 * written and the board is polled again. The station's Heating and Humidity state is then printed.
 */
#include "cli/heating_command.h"

#include <exception>
#include <optional>
#include <ostream>

#include "cli/board_session.h"
#include "cli/settings_output.h"
#include "common/exceptions.h"
#include "device/heating_change.h"
#include "device/threshold_values.h"

namespace vesk::cli {
namespace {

const std::string kHeatingUsage =
    std::string(
        "Usage: vesk-cli heating --port N|--device PATH [--folder DIR] [--json]\n"
        "       vesk-cli heating set [--temp C] [--rh PCT] [--power PCT] [--auto on|off]\n"
        "                            --port N|--device PATH [--folder DIR] [--json]\n"
        "\n"
        "heating reads the dome heating thresholds stored in the board (with their raw\n"
        "counts) and polls it once for the power level, automatic heating and the heater.\n"
        "\n"
        "heating set writes new values; those not given keep the board's current ones,\n"
        "read first. It reads the thresholds back and polls again, and prints the result.\n"
        "  --temp C      temperature threshold, -100 to 100 °C\n"
        "  --rh PCT      humidity threshold, 0 to 100 %RH\n"
        "  --power PCT   maximum heater power, 1 to 100 %\n"
        "  --auto on|off automatic (threshold-driven) heating\n"
        "\n") +
    kBoardOptionLines +
    "one JSON object: TempSeuil, gSeuil_Temp_asWord, RHSeuil,\n"
    "                gSeuil_RH_asWord, gPowerHeaterLevel, gAutoTempRH_Heat, gHeaterON;\n"
    "                ErrorMes on failure\n";

// The options of heating set, as given.
struct NewHeatingTexts {
  // Each field stays empty when its option was not given; only NewHeating converts the texts.
  std::optional<std::string> temp;
  std::optional<std::string> rh;
  std::optional<std::string> power;
  std::optional<std::string> automatic;
};

// Without set, an option of set is one heating does not know.
void RejectSetOptions(const NewHeatingTexts& texts) {
  // Each option's name is paired with a pointer to its value, so the error names the first option
  // that was given.
  for (const auto& [name, text] :
       {std::pair{"--temp", &texts.temp}, std::pair{"--rh", &texts.rh},
        std::pair{"--power", &texts.power}, std::pair{"--auto", &texts.automatic}}) {
    if (*text) {
      throw UsageError(std::string("unknown option ") + name);
    }
  }
}

// What heating set was asked to change.
HeatingChange NewHeating(const NewHeatingTexts& texts) {
  // Only fields whose option was given are filled. Each text is converted within the bounds of its
  // device range constant.
  HeatingChange asked;
  if (texts.temp) {
    asked.celsius = NumberFrom("--temp", *texts.temp, kTemperatureThresholdRange.minimum,
                               kTemperatureThresholdRange.maximum);
  }
  if (texts.rh) {
    asked.percent = NumberFrom("--rh", *texts.rh, kHumidityThresholdRange.minimum,
                               kHumidityThresholdRange.maximum);
  }
  if (texts.power) {
    // Power must be a whole number, so WholeNumber is used, with the range bounds cast to long
    // long.
    asked.power =
        WholeNumber("--power", *texts.power, static_cast<long long>(kPowerLevelRange.minimum),
                    static_cast<long long>(kPowerLevelRange.maximum));
  }
  if (texts.automatic) {
    asked.automatic = OnOff("--auto", *texts.automatic);
  }
  // A set with no option would change nothing, so it is refused as a usage error.
  if (!asked.celsius && !asked.percent && !asked.power && !asked.automatic) {
    throw UsageError("heating set needs --temp, --rh, --power or --auto");
  }
  return asked;
}

// The power level, automatic heating and the heater come with a poll.
void Poll(Station& station) {
  // An empty text means the poll succeeded; any other text becomes the exception's message.
  if (const std::string failure = PollOnce(station); !failure.empty()) {
    throw Exception(failure);
  }
}

}  // namespace

int RunHeatingCommand(CliContext& context) {
  if (HelpAsked(context, kHeatingUsage)) {
    return kExitOk;
  }
  BoardCommandLine line;
  NewHeatingTexts texts;
  line.Value("--temp", texts.temp);
  line.Value("--rh", texts.rh);
  line.Value("--power", texts.power);
  line.Value("--auto", texts.automatic);
  Words words = line.Parse(context.args);
  const BoardOptions options = line.Options();
  // The options' values are numbers and on/off, so "set" is the subcommand wherever it is.
  const bool set = TakeWord(words, "set");
  // Without set, a set-only option such as "heating --temp 5" is reported as unknown rather than
  // silently ignored.
  if (!set) {
    RejectSetOptions(texts);
  }
  // The change is built here, before WithBoard, so an invalid value throws before the board is
  // connected.
  const std::optional<HeatingChange> asked = set ? std::optional(NewHeating(texts)) : std::nullopt;
  ExpectNoArguments(words);

  return WithBoard(context, options, [&](Station& station, const BoardIdentification&) {
    // The stored thresholds are read first because, per the usage, values not given keep the
    // board's current ones.
    station.GetCurrentSetup();
    Poll(station);
    if (asked) {
      station.ChangeHeating(*asked);
      // The board is polled again so the printed power, automatic flag and heater state are those
      // after the change.
      Poll(station);
    }
    context.out << (options.json ? HeatingJson(station.Heating(), station.Humidity())
                                 : HeatingText(station.Heating(), station.Humidity()))
                << std::flush;
  });
}

}  // namespace vesk::cli
