/*
 * Implements the bootloader command. It checks the line, refuses to act without --yes, then
 * through WithBoard identifies the board and sends the bootloader order. It prints one
 * confirmation line, or one JSON object with --json.
 */
#include "cli/bootloader_command.h"

#include <exception>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/board_session.h"
#include "cli/json_line.h"
#include "common/exceptions.h"
#include "device/bootloader_order.h"

namespace vesk::cli {
namespace {

// kBoardOptionLines ends in "--json        ", so the last string completes the --json usage line.
const std::string kBootloaderUsage =
    std::string(
        "Usage: vesk-cli bootloader --yes --port N|--device PATH [--folder DIR] [--json]\n"
        "\n"
        "Puts the board into its bootloader mode for a firmware update (0x1C). The board\n"
        "then leaves its application firmware and answers nothing more until it is\n"
        "updated or restarted, so the order is only sent with --yes.\n"
        "\n"
        "  --yes         send the order\n") +
    kBoardOptionLines + "one JSON object: bootloader; ErrorMes on failure\n";

}  // namespace

int RunBootloaderCommand(CliContext& context) {
  // Help is checked before parsing, so --help works even on a line that would be refused.
  if (HelpAsked(context, kBootloaderUsage)) {
    return kExitOk;
  }
  BoardCommandLine line;
  bool yes = false;
  line.Flag("--yes", yes);
  const Words words = line.Parse(context.args);
  const BoardOptions options = line.Options();
  ExpectNoArguments(words);
  // --yes is checked after every other part of the line, so an unknown option or a missing port is
  // reported first. No port is opened without it.
  if (!yes) {
    throw UsageError(
        "the bootloader order is only sent with --yes: the board answers nothing more after it");
  }

  return WithBoard(context, options, [&](Station& station, const BoardIdentification&) {
    try {
      station.SetBootloaderMode();
    } catch (const std::exception&) {
      // The link's own message is replaced by the fixed bootloader text.
      throw Exception(BootloaderSendFailedMessage());
    }
    // Printed only after SetBootloaderMode has returned without raising.
    context.out << (options.json ? JsonLine({{"bootloader", true}})
                                 : std::string("Bootloader mode order sent: the board answers "
                                               "nothing more until its firmware is updated.\n"))
                << std::flush;
  });
}

}  // namespace vesk::cli
