// vesk-cli web password: from a pipe, as scripts and tests give it, and typed on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "tests/cli/cli_run.h"
#include "tests/support/temp_folder.h"
#include "web/password_hash.h"

namespace vesk {
namespace {

TEST(WebCommand, APasswordOfEightCharactersAtLeast) {
  const struct {
    const char* input;
    int exitCode;
    const char* said;  // on standard error, or the password kept
  } cases[] = {
      {"dome key\n", 0, "dome key"},
      {"dome key\r\n", 0, "dome key"},
      {"t\xC3\xAAte-\xC3\xA0-t\xC3\xAAte\n", 0, "t\xC3\xAAte-\xC3\xA0-t\xC3\xAAte"},
      {"dome ke\n", 1, "A password needs 8 characters at least: nothing changed\n"},
      // Seven characters in fourteen bytes.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n", 1,
       "A password needs 8 characters at least: nothing changed\n"},
      {"", 1, "No password on standard input: nothing changed\n"},
  };
  for (const auto& c : cases) {
    test::TempFolder folder;
    const test::CliResult result =
        test::RunCli(folder.path(), {"web", "password", "--folder", folder.path().string()},
                     std::string(c.input));
    EXPECT_EQ(result.exitCode, c.exitCode) << c.input;
    const auto stored = ReadPasswordHash(folder.path());
    if (c.exitCode == 0) {
      ASSERT_TRUE(stored) << c.input;
      EXPECT_TRUE(VerifyPassword(*stored, c.said)) << c.input;
      EXPECT_EQ(result.err, "") << c.input;
    } else {
      EXPECT_FALSE(stored) << c.input;
      EXPECT_EQ(result.err, c.said) << c.input;
    }
  }
}

// A terminal of its own (a pseudo-terminal) for a child: what the child writes to it, and
// what is typed into it, as a person at a keyboard sees and types.
class Terminal {
 public:
  Terminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
    ok_ = master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0;
  }
  ~Terminal() {
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Runs program with args, the terminal as its input, output and error.
  pid_t Run(const std::string& program, std::vector<std::string> args) {
    const std::string slave = ::ptsname(master_);
    const pid_t child = ::fork();
    if (child == 0) {
      ::setsid();
      const int fd = ::open(slave.c_str(), O_RDWR);  // the controlling terminal
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      test::ExecProgram(program, std::move(args));
    }
    return child;
  }
  // Reads until the screen holds text (or the child ended, or 10 s went by); the whole screen.
  const std::string& ReadUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) {
        continue;
      }
      char buffer[256];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        break;  // the child closed the terminal
      }
      screen_.append(buffer, static_cast<std::size_t>(got));
    }
    return screen_;
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  bool ok() const { return ok_; }

 private:
  int master_;
  bool ok_ = false;
  std::string screen_;
};

// Typed on a terminal, the password never shows, and it is asked twice.
TEST(WebCommand, ATypedPasswordIsNeverShown) {
  const struct {
    const char* again;
    int exitCode;
    const char* said;
  } cases[] = {{"secret dome\r", 0, "Web password set in "},
               {"secret dome!\r", 1, "The two passwords differ: nothing changed"}};
  for (const auto& c : cases) {
    test::TempFolder folder;
    Terminal terminal;
    ASSERT_TRUE(terminal.ok());
    const pid_t child =
        terminal.Run(VESK_CLI_PATH, {"web", "password", "--folder", folder.path().string()});
    EXPECT_NE(terminal.ReadUntil("New password of the web page: ").find("New password"),
              std::string::npos);
    terminal.Type("secret dome\r");
    EXPECT_NE(terminal.ReadUntil("The same again: ").find("The same again: "), std::string::npos);
    terminal.Type(c.again);
    const std::string screen = terminal.ReadUntil(c.said);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exitCode) << screen;
    EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
    EXPECT_EQ(screen.find("secret"), std::string::npos) << "shown: " << screen;
    EXPECT_EQ(ReadPasswordHash(folder.path()).has_value(), c.exitCode == 0);
  }
}

}  // namespace
}  // namespace vesk
