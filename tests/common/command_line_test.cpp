/*
 * Tests the option parser. A Line registers options, then each test parses a word list and checks
 * the bound variables, the words handed back and, for mistakes, the CommandLineError's kind,
 * option and value. Parse takes options anywhere, reads a value from the next word or after an
 * equals sign, and returns the other words in order.
 */
#include "common/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vesk {
namespace {

using ::testing::ElementsAre;
using Kind = CommandLineError::Kind;

// The options of a board command: two taken once, a flag, a repeatable one.
struct Line {
  // The callback form lets --device append on every use, while --port, --folder and --json refuse
  // a second use.
  Line() {
    line.Value("--port", port);
    line.Value("--folder", folder);
    line.Flag("--json", json);
    line.Value("--device", [this](const std::string& d) { devices.push_back(d); });
  }
  CommandLine line;
  std::optional<std::string> port, folder;
  bool json = false;
  std::vector<std::string> devices;
};

TEST(CommandLine, OptionsAreTakenAnywhereAndTheOtherWordsComeBackInOrder) {
  Line l;
  // Unregistered words such as -300, --jsn, -x and -- come back as plain words rather than errors.
  // Only the first equals sign splits, so the folder is /tmp/a=b.
  const auto words = l.line.Parse({"set", "--port", "3", "-300", "--jsn", "--folder=/tmp/a=b",
                                   "--device", "A", "on", "--json", "--device=B", "-x", "--"});
  EXPECT_EQ(l.port, "3");
  EXPECT_EQ(l.folder, "/tmp/a=b");
  EXPECT_TRUE(l.json);
  EXPECT_THAT(l.devices, ElementsAre("A", "B"));
  EXPECT_THAT(words, ElementsAre("set", "-300", "--jsn", "on", "-x", "--"));
}

TEST(CommandLine, AnOptionsValueIsTheNextWordWhateverItLooksLike) {
  Line l;
  // A value-taking option swallows the next word even when it looks like an option, so --json
  // becomes the folder and the flag stays unset.
  const auto words = l.line.Parse({"--folder", "--json", "--port", "-5", "--device", ""});
  EXPECT_EQ(l.folder, "--json");
  EXPECT_FALSE(l.json);
  EXPECT_EQ(l.port, "-5");
  EXPECT_THAT(l.devices, ElementsAre(""));
  EXPECT_TRUE(words.empty());
}

// A script's empty variable ("--device=$DEV") is an empty value, not the next option.
TEST(CommandLine, AnEmptyValueAfterTheEqualsSignIsEmpty) {
  Line l;
  const auto words = l.line.Parse({"--device=", "--json", "--port=", "x", "--folder="});
  EXPECT_THAT(l.devices, ElementsAre(""));
  EXPECT_TRUE(l.json);
  EXPECT_EQ(l.port, "");
  EXPECT_EQ(l.folder, "");
  EXPECT_THAT(words, ElementsAre("x"));
}

TEST(CommandLine, NothingGivenLeavesEverythingUnset) {
  Line l;
  EXPECT_TRUE(l.line.Parse({}).empty());
  EXPECT_FALSE(l.port);
  EXPECT_FALSE(l.folder);
  EXPECT_FALSE(l.json);
  EXPECT_TRUE(l.devices.empty());
}

// A program with a default applied first (the simulator's preset) relies on this order.
TEST(CommandLine, ValuesAreHandedOverInTheOrderTheOptionsWereAdded) {
  CommandLine line;
  std::vector<std::string> seen;
  line.Value("--first", [&](const std::string& v) { seen.push_back("first " + v); });
  line.Flag("--flag", [&] { seen.push_back("flag"); });
  line.Value("--second", [&](const std::string& v) { seen.push_back("second " + v); });
  // The words come in the order second, flag, first, second, flag. The callbacks still run grouped
  // by registration order, with each option's values kept in their own order.
  line.Parse({"--second", "1", "--flag", "--first", "2", "--second=3", "--flag"});
  EXPECT_THAT(seen, ElementsAre("first 2", "flag", "flag", "second 1", "second 3"));
}

TEST(CommandLine, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    Kind kind;
    std::string option;
    std::string value;
  };
  // An option with no word left after it needs a value. A flag given any value after the equals
  // sign, even an empty one, is refused. A single-use option seen twice, in either spelling, is
  // reported as repeated.
  const std::vector<Case> cases = {
      {{"--port"}, Kind::NeedsValue, "--port", ""},
      {{"--json", "--folder"}, Kind::NeedsValue, "--folder", ""},
      {{"--device"}, Kind::NeedsValue, "--device", ""},
      {{"--json=yes"}, Kind::TakesNoValue, "--json", "yes"},
      {{"--json=false"}, Kind::TakesNoValue, "--json", "false"},
      {{"--json="}, Kind::TakesNoValue, "--json", ""},
      {{"--port", "3", "--port=4"}, Kind::Repeated, "--port", ""},
      {{"--json", "--json"}, Kind::Repeated, "--json", ""},
  };
  for (const Case& c : cases) {
    Line l;
    try {
      l.line.Parse(c.args);
      ADD_FAILURE() << ::testing::PrintToString(c.args) << ": accepted";
    } catch (const CommandLineError& e) {
      EXPECT_EQ(e.kind, c.kind) << ::testing::PrintToString(c.args);
      EXPECT_EQ(e.option, c.option) << ::testing::PrintToString(c.args);
      EXPECT_EQ(e.value, c.value) << ::testing::PrintToString(c.args);
    }
  }
}

}  // namespace
}  // namespace vesk
