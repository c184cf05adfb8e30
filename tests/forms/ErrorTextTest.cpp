#include "forms/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zorvel::forms {
namespace {

TEST(ErrorBoxText, FullStopOnlyAfterACharacterAboveTheFullStop) {
    static const std::pair<std::string, std::string> cases[] = {
        {"Unable to write to C:\\z\\window.ini", "Unable to write to C:\\z\\window.ini."},
        {"Icon operation error.", "Icon operation error."},
        {"Done!", "Done!"},
        {"(see above)", "(see above)"},
        {"trailing blank ", "trailing blank "},
        {"ends in a hyphen-", "ends in a hyphen-"},        // 0x2D
        {"ends in a slash/", "ends in a slash/."},         // 0x2F, the first code above
        {"ends in a digit 7", "ends in a digit 7."},
        {"Нет доступа", "Нет доступа."},                   // a Cyrillic letter ends it
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

}  // namespace
}  // namespace zorvel::forms
