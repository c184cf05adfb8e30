#pragma once

#include <stdexcept>
#include <string>

namespace zorvel {

// The program's one error type: it carries the text the user sees in the error box (UTF-8).
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zorvel
