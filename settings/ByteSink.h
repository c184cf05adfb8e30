#pragma once

#include <functional>
#include <string_view>

namespace zorvel::settings {

// Takes a file's contents piece by piece, in order; false when they cannot be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

}  // namespace zorvel::settings
