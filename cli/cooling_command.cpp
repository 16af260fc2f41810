/*
 * Runs the cooling command. It takes exactly one of manual or auto, plus on or off, from the free
 * words. Through WithBoard it then checks that the identified model has full cooling, sends the
 * order, polls once and prints the cooler state that poll reports.
 */
#include "cli/cooling_command.h"

#include <exception>
#include <ostream>

#include "cli/board_session.h"
#include "cli/settings_output.h"
#include "common/exceptions.h"

namespace vesk::cli {
namespace {

const std::string kCoolingUsage =
    std::string(
        "Usage: vesk-cli cooling manual on|off --port N|--device PATH [--folder DIR] [--json]\n"
        "       vesk-cli cooling auto on|off --port N|--device PATH [--folder DIR] [--json]\n"
        "\n"
        "Switches the sensor cooler's manual or automatic mode (on the model with a\n"
        "cooled sensor only), then polls the board once and prints the mode it reports.\n"
        "\n") +
    kBoardOptionLines +
    "one JSON object: StatusCooler, StaticTextModeCooling,\n"
    "                StaticTextCoolingState; ErrorMes on failure\n";

}  // namespace

int RunCoolingCommand(CliContext& context) {
  if (HelpAsked(context, kCoolingUsage)) {
    return kExitOk;
  }
  BoardCommandLine line;
  // words is not const because TakeWord and TakeSwitch remove what they take.
  Words words = line.Parse(context.args);
  const BoardOptions options = line.Options();
  const bool manual = TakeWord(words, "manual");
  const bool automatic = TakeWord(words, "auto");
  // The equality covers both cases: neither word given, or both given.
  if (manual == automatic) {
    throw UsageError("cooling takes manual or auto");
  }
  // For "cooling auto off --port 2", "auto" is taken first, then "off" gives on = false.
  const bool on = TakeSwitch(words, manual ? "cooling manual" : "cooling auto");
  ExpectNoArguments(words);

  return WithBoard(context, options, [&](Station& station, const BoardIdentification& found) {
    // The monitor offers the two modes only for this model; others are not sent the orders.
    if (found.identity.model.cooling != CoolingKind::Full) {
      // Raised as a failure, not a UsageError, because only the board's answer shows the model; no
      // order has been sent.
      throw Exception("The board (model " + std::to_string(found.identity.TypeCam) +
                      ") has no sensor cooling modes: nothing sent");
    }
    if (manual) {
      station.SetManualCooler(on);
    } else {
      station.SetAutoCooler(on);
    }
    TDataOUT polled;
    // The poll follows the order, so the printed mode is what the board reports after the switch;
    // a non-empty failure text is raised.
    if (const std::string failure = PollOnce(station, &polled); !failure.empty()) {
      throw Exception(failure);
    }
    context.out << (options.json ? CoolingJson(polled) : CoolingText(polled)) << std::flush;
  });
}

}  // namespace vesk::cli
