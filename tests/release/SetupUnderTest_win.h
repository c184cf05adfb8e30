#pragma once

#include <string>

namespace zorvel::testing {

// The Linux paths of the setup program under test and of the zorvel.exe it was made from.
extern std::string setupPath;
extern std::string programPath;

}  // namespace zorvel::testing
