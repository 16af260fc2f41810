/*
 * Runs the weather command: prints the usage on request, reads the board options, then identifies
 * the board through WithBoard and reads its weather module. The readout is written, as text or
 * JSON lines, before any failure from a short reply is raised, so the rows read so far still reach
 * the output.
 */
#include "cli/weather_command.h"

#include <ostream>
#include <string>

#include "cli/board_session.h"
#include "cli/weather_output.h"
#include "common/exceptions.h"

namespace vesk::cli {
namespace {

const std::string kWeatherUsage =
    std::string(
        "Usage: vesk-cli weather --port N|--device PATH [--folder DIR] [--json]\n"
        "\n"
        "Identifies the board and reads its weather module as the \"Debug and Test Astel\n"
        "WEATHER\" page does: every row's raw word (binary, hexadecimal, decimal) and its\n"
        "value, then the converter status. A reply too short for a row prints the rows before\n"
        "it, then fails. Exits with 1 when the board cannot be identified, has no weather\n"
        "module or the reading fails.\n"
        "\n") +
    kBoardOptionLines +
    "one JSON object per row, one per line: Caption, Raw, Value, Red; then\n"
    "                ADCStatus (and Red when the status sets a colour); ErrorMes on failure\n";

}  // namespace

int RunWeatherCommand(CliContext& context) {
  if (HelpAsked(context, kWeatherUsage)) {
    return kExitOk;
  }
  const BoardOptions options = ParseBoardOptions(context.args);

  return WithBoard(context, options, [&](Station& station, const BoardIdentification& found) {
    // The monitor shows the page to these models only; the others answer the order with one
    // byte, too short for any row.
    if (!found.identity.model.weatherPages) {
      // The model type number goes into the message to show which board answered.
      throw Exception("The board has no weather module (model type " +
                      std::to_string(found.identity.TypeCam) + ")");
    }
    const TWeatherReadout readout = station.GetExtDatas();
    context.out << (options.json ? WeatherJson(readout) : WeatherText(readout)) << std::flush;
    // cutShort marks a reply that ended before all the rows; after the printout it is raised as a
    // range check error, so the command fails.
    if (readout.cutShort) {
      throw ERangeCheck();
    }
  });
}

}  // namespace vesk::cli
