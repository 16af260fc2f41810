#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/sim_process.h"

namespace vesk::test {

// A Wine prefix of a test's own, apart from the one the test run shares, for what must be in
// place before a prefix's server starts: Wine lists a COM port among the system's serial
// ports only when the prefix's Ports key names it then. Made with wineboot, given its ports,
// and its server ended; ended again when the object goes.
class OwnWinePrefix {
 public:
  // comPorts: COM number → the device (a simulated board's pseudo-terminal).
  OwnWinePrefix(std::filesystem::path folder, const std::map<int, std::filesystem::path>& comPorts);
  ~OwnWinePrefix();
  OwnWinePrefix(const OwnWinePrefix&) = delete;
  OwnWinePrefix& operator=(const OwnWinePrefix&) = delete;

  // False, with why in error(), when the prefix could not be made.
  bool made() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The words of a command line that runs program with args in this prefix, in folder, with an
  // environment of nothing else: no WINEPATH, a PATH of the system's folders only.
  std::vector<std::string> command(const std::filesystem::path& folder, const std::string& program,
                                   const std::vector<std::string>& args) const;

 private:
  void endServer() const;

  std::filesystem::path folder_;
  std::string error_;
};

// A simulated board on COM<port> of folder/ports/ and a prefix of the test's own in
// folder/wine that lists that port: what the tests of the zip, the ports and the service start
// from. error says why when either did not come up.
struct BoardInOwnPrefix {
  std::unique_ptr<SimProcess> board;
  std::filesystem::path pty;  // the board's pseudo-terminal, COM<port> in the prefix
  std::unique_ptr<OwnWinePrefix> prefix;
  std::string error;
};
BoardInOwnPrefix StartBoardInOwnPrefix(const std::filesystem::path& folder, int port,
                                       std::vector<std::string> boardArgs = {});

}  // namespace vesk::test
