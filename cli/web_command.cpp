/*
 * Sets the web page's password: checks the subcommand and its options, reads the new password from
 * standard input, checks it, then writes the hash from HashPassword in the program folder. On a
 * terminal the password is read twice with the echo off and both readings must match. Each refusal
 * writes to the error stream and returns kExitFailure without writing anything.
 */
#include "cli/web_command.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/terminal_line.h"
#include "common/command_line.h"
#include "common/program_folder.h"
#include "web/password_hash.h"

namespace vesk::cli {
namespace {

constexpr const char* kUsage =
    "Usage: vesk-cli web password [--folder DIR]\n"
    "\n"
    "  password  sets the password of the station's web page (section \"Web\" of\n"
    "            DIR/VeskLevel.ini), 8 characters at least, read from the first line of\n"
    "            standard input (typed twice and unseen on a terminal); only a salted hash\n"
    "            is kept, in DIR/VeskWeb.hash (its owner's only). Without a password the\n"
    "            page is read-only; with one, the board's operations need a login. A running\n"
    "            monitor or serve takes the new password at the next login.\n"
    "  --folder DIR  the program folder (default: this program's folder)\n";

constexpr std::size_t kShortestPassword = 8;

// UTF-8 characters: every byte that does not continue one.
std::size_t Characters(const std::string& text) {
  // Every byte outside 0x80 to 0xBF starts a character, so "é" (0xC3 0xA9) counts as one.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

int RunWebCommand(CliContext& context) {
  if (context.args.empty()) {
    throw UsageError("web needs a subcommand: password");
  }
  // Help is taken either as the subcommand itself or as the word right after it, before the
  // subcommand is checked.
  if (IsHelp(context.args.front()) || (context.args.size() > 1 && IsHelp(context.args[1]))) {
    context.out << kUsage;
    return kExitOk;
  }
  const std::string subcommand = context.args.front();
  // The subcommand is removed so that only its own options reach the parser.
  context.args.erase(context.args.begin());
  if (subcommand != "password") {
    throw UsageError("unknown web subcommand \"" + subcommand + "\"");
  }
  CommandLine line;
  std::optional<std::string> folder;
  line.Value("--folder", folder);
  const Words words = line.Parse(context.args);
  RejectUnknownOptions(words);
  if (!words.empty()) {
    throw UsageError("web password takes no argument: the password comes on standard input");
  }
  // An end of input and an empty line both become empty, and are refused alike.
  const std::string password =
      ReadHiddenLine(std::cin, context.err, "New password of the web page: ").value_or("");
  if (password.empty()) {
    context.err << "No password on standard input: nothing changed\n";
    return kExitFailure;
  }
  if (InputIsTerminal() &&
      ReadHiddenLine(std::cin, context.err, "The same again: ").value_or("") != password) {
    context.err << "The two passwords differ: nothing changed\n";
    return kExitFailure;
  }
  // The length is checked only after the two readings match, so a mistyped pair is reported as
  // differing.
  if (Characters(password) < kShortestPassword) {
    context.err << "A password needs " << kShortestPassword
                << " characters at least: nothing changed\n";
    return kExitFailure;
  }
  const std::filesystem::path dir = folder ? std::filesystem::path(*folder) : ProgramFolder();
  WritePasswordHash(dir, HashPassword(password));
  context.out << "Web password set in " << PasswordFile(dir).string() << "\n";
  return kExitOk;
}

}  // namespace vesk::cli
