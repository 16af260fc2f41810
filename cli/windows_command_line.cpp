/*
 * Joins words into one Windows command line, one blank between them, each word quoted as Quoted
 * decides.
 */
#include "cli/windows_command_line.h"

namespace vesk::cli {
namespace {

std::wstring Quoted(std::wstring_view word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(word);
  }
  std::wstring text = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are plain unless a quote follows them.
    text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, L'\\');
  return text + L"\"";
}

}  // namespace

std::wstring WindowsCommandLine(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const auto& word : words) {
    line += (line.empty() ? L"" : L" ") + Quoted(word);
  }
  return line;
}

}  // namespace vesk::cli
