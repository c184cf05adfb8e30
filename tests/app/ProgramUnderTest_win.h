#pragma once

#include <string>

namespace zorvel::testing {

// The Linux path of the zorvel.exe under test, as given on the command line.
extern std::string programPath;

}  // namespace zorvel::testing
