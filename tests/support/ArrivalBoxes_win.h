#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ProgramDriver_win.h"

namespace zorvel::testing {

// The boxes of an arrival and of everything that follows it.
struct ArrivalBoxes {
    std::vector<std::string> reports;
    std::vector<std::string> questions;
    std::vector<std::string> told;
};

// Plugs the drive in and, until the arrival is handled and `settle` has passed, closes each
// report, answers each question (the box with an icon) with `answer` and closes each box that
// only tells. Gives up two minutes after `settle`.
ArrivalBoxes RecoverAnswering(ProgramDriver& program, char letter, bool answer,
                              std::chrono::milliseconds settle = std::chrono::milliseconds{0});

}  // namespace zorvel::testing
