#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zorvel::testing {

// A stick masked as the virus masks it: a shortcut named after the hidden folder "Документы" that
// starts each of `payload` (names in the hidden folder "x", with their bytes) before the folder.
void MakeMaskedStick(char letter, const std::vector<std::pair<std::string, std::string>>& payload);

}  // namespace zorvel::testing
