#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// What the search of a first run found: every port probed, and the board's device when
// exactly one answered as a board.
struct FirstRunSearch {
  std::vector<std::string> tried;
  int boards = 0;
  std::optional<std::string> device;
};

// Whether folder holds a settings file: read by a face at its very start, before anything of
// its own writes one. A start without one is a first run.
bool SettingsFileExists(const std::filesystem::path& folder);

// Whether a first run may look for its board: the port number's device is missing (an
// installed program started with its board on a USB adapter).
bool PortNumberMissing(const std::filesystem::path& folder, int comNum);

// Every serial port of the machine and of folder/ports/ probed as `vesk-cli ports --probe`
// does (a silent port takes the link's time-out, all at once).
FirstRunSearch LookForTheBoard(const std::filesystem::path& folder);

}  // namespace vesk
