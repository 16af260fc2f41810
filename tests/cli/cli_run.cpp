/*
 * Runs a program in a forked child and waits for it, routing its standard streams through files in
 * the given folder. stdout.txt and stderr.txt are created or truncated and filled by the child,
 * and stdin.txt, written first, feeds standard input when input is given. The parent reads both
 * output files back after waitpid and reports an exit by signal as -1.
 */
#include "tests/cli/cli_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/temp_folder.h"

namespace vesk::test {

CliResult RunCli(const std::filesystem::path& folder, std::vector<std::string> args,
                 const std::optional<std::string>& input) {
  return RunProgram(folder, VESK_CLI_PATH, std::move(args), input);
}

CliResult RunProgram(const std::filesystem::path& folder, const std::string& program,
                     std::vector<std::string> args, const std::optional<std::string>& input) {
  const auto outFile = folder / "stdout.txt";
  const auto errFile = folder / "stderr.txt";
  const auto inFile = folder / "stdin.txt";
  if (input) {
    WriteFile(inFile, *input);
  }
  const pid_t child = fork();
  if (child == 0) {
    if (input) {
      dup2(::open(inFile.c_str(), O_RDONLY), 0);
    }
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    ExecProgram(program, std::move(args));
  }
  int status = 0;
  waitpid(child, &status, 0);
  CliResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

void ExecProgram(const std::string& program, std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // _exit skips the atexit handlers and stream flushes the child inherited from the test process;
  // it is reached only when execv fails.
  _exit(127);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vesk::test
