#pragma once

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/windows/wine_text.h"

namespace vesk::test {

// The texts of the log lines a Windows program wrote to folder, without their CRs.
inline std::vector<std::string> WineLogTexts(const std::filesystem::path& folder) {
  std::vector<std::string> texts = LogFolderTexts(folder);
  std::transform(texts.begin(), texts.end(), texts.begin(), WithoutCr);
  return texts;
}

// The port of the log line that matches `pattern` (one group: the port); 0 when none does yet.
inline int PortLogged(const std::filesystem::path& folder, const std::regex& pattern) {
  for (const std::string& text : WineLogTexts(folder)) {
    std::smatch match;
    if (std::regex_search(text, match, pattern)) {
      return std::stoi(match[1]);
    }
  }
  return 0;
}

}  // namespace vesk::test
