#include "forms/ErrorText.h"

namespace zorvel::forms {

std::string ErrorBoxText(const std::string& message) {
    if (message.empty()) return message;
    // UTF-8: the last byte of a character beyond ASCII is 0x80 or above, as is its code, so the
    // last byte alone decides.
    const unsigned char last = static_cast<unsigned char>(message.back());
    return last > 0x2E ? message + "." : message;
}

}  // namespace zorvel::forms
