#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the built vesk-cli with args and waits for it; its standard output and error pass
// through files in folder, and so does input, when given, to its standard input.
CliResult RunCli(const std::filesystem::path& folder, std::vector<std::string> args,
                 const std::optional<std::string>& input = std::nullopt);

// The same for any program, named by its full path.
CliResult RunProgram(const std::filesystem::path& folder, const std::string& program,
                     std::vector<std::string> args,
                     const std::optional<std::string>& input = std::nullopt);

// In a forked child: becomes program with args (exit 127 when it cannot).
[[noreturn]] void ExecProgram(const std::string& program, std::vector<std::string> args);

// The lines of an output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace vesk::test
