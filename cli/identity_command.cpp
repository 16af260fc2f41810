/*
 * Writes a new model type and serial number into a board, then prints the identity read back. Both
 * values are checked against fixed ranges and the camera model table before the board is opened.
 * Inside the session, the first identification must report serial-number support. The board must
 * also answer the write with a reconnect request. The station then disconnects, pauses and
 * identifies again.
 */
#include "cli/identity_command.h"

#include <chrono>
#include <exception>
#include <optional>
#include <ostream>
#include <thread>

#include "cli/board_session.h"
#include "common/exceptions.h"
#include "common/number_text.h"
#include "device/camera_models.h"
#include "device/identity_orders.h"

namespace vesk::cli {
namespace {

// Between the disconnection and the new connection that reads the new identity.
constexpr std::chrono::milliseconds kReconnectPause{300};

// Builds one indented line per entry of kCameraModels for the help page, code then text. The
// listed codes are exactly those Model accepts.
std::string ModelList() {
  std::string list;
  for (const CameraModel& m : kCameraModels) {
    list += "                  " + std::to_string(m.code) + "  " + m.text + "\n";
  }
  return list;
}

std::string IdentityUsage() {
  return std::string(
             "Usage: vesk-cli identity set --serial NNNNNN --model CODE --port N|--device PATH "
             "[--folder DIR]\n"
             "                             [--json]\n"
             "\n"
             "Writes the model type and serial number into a board with firmware 3 or later,\n"
             "which then asks to be reconnected: the identity is read back and printed as\n"
             "identify prints it. A serial number or a code outside what is listed here is\n"
             "refused (exit 2) and nothing is sent.\n"
             "  --serial NNNNNN  127001 to 134999\n"
             "  --model CODE     the type code of one of:\n") +
         ModelList() + "\n" + kBoardOptionLines +
         "the identity read back as identify --json prints it; ErrorMes on\n"
         "                failure\n";
}

std::uint32_t Serial(const std::optional<std::string>& serial) {
  if (!serial) {
    throw UsageError("--serial NNNNNN is needed");
  }
  // The range is 127001 to 134999 inclusive, which fits in 32 bits.
  return static_cast<std::uint32_t>(WholeNumber("--serial", *serial, 127001, 134999));
}

std::uint8_t Model(const std::optional<std::string>& model) {
  if (!model) {
    throw UsageError("--model CODE is needed");
  }
  long long code = -1;
  // The code is checked to fit a byte before the cast, so 256 is refused rather than wrapped to 0.
  // It must also name a model in the table.
  if (!TextToInt(*model, code) || code < 0 || code > 255 ||
      CameraModelOfCode(static_cast<std::uint8_t>(code)) == nullptr) {
    throw UsageError("--model needs the code of a listed model (see identity --help), not \"" +
                     *model + "\"");
  }
  return static_cast<std::uint8_t>(code);
}

}  // namespace

int RunIdentityCommand(CliContext& context) {
  if (HelpAsked(context, IdentityUsage())) {
    return kExitOk;
  }
  BoardCommandLine line;
  std::optional<std::string> serialText;
  std::optional<std::string> modelText;
  line.Value("--serial", serialText);
  line.Value("--model", modelText);
  Words words = line.Parse(context.args);
  const BoardOptions options = line.Options();
  if (!TakeWord(words, "set")) {
    throw UsageError("identity takes set");
  }
  const std::uint32_t serial = Serial(serialText);
  const std::uint8_t type = Model(modelText);
  ExpectNoArguments(words);

  return WithBoard(context, options, [&](Station& station, const BoardIdentification& found) {
    // This flag comes from the first identification; without it nothing is written.
    if (!found.identity.hasSerialNumber) {
      throw Exception("The board's firmware is below 3: it does not store its identity");
    }
    if (station.SetTypeAndSerial(type, serial) != IdentityAnswer::Reconnect) {
      throw Exception("The board did not take the new identity");
    }
    // Connected anew, as the monitor does, to read the new identity back.
    station.Disconnect();
    std::this_thread::sleep_for(kReconnectPause);
    // What gets printed is this second identification, so the output shows what the board stored
    // rather than the values sent.
    const BoardIdentification written = Identify(station, options, true);
    context.out << (options.json ? IdentityJson(written) : IdentityText(written)) << std::flush;
  });
}

}  // namespace vesk::cli
