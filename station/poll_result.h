#pragma once

#include <cstdint>
#include <string>

#include "acquisition/poll_records.h"

namespace vesk {

// One ended poll as a face sees it, by value: the reading when it succeeded, else the
// failure's text (the poll worker's "ErrorMes"), and the station's poll counters after it.
// Faces never see the worker itself, its link or its parameters.
struct PollResult {
  std::string failure;
  TDataOUT data;  // the reading; meaningful only when the poll succeeded
  std::uint32_t polls = 0;
  std::uint32_t failedPolls = 0;

  bool Succeeded() const { return failure.empty(); }
};

}  // namespace vesk
