#pragma once

#include <string>

namespace zorvel::forms {

// The text of the error box: the message with a full stop appended when its last character has
// a code above that of the full stop (so not after ".", "!", ")" or a blank). Empty stays empty.
std::string ErrorBoxText(const std::string& message);

}  // namespace zorvel::forms
