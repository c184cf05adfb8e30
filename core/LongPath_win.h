#pragma once

#include <string>
#include <string_view>

namespace zorvel {

// The "\\?\" form of a full path (UTF-8): the only form whose file calls reach past MAX_PATH and
// take every name as it is. A path already in that form, or a relative one, is only widened.
std::wstring ExtendedPath(std::string_view path);

// The path as the user knows it, without a "\\?\" the system may have handed us.
std::wstring PlainPath(std::wstring path);

}  // namespace zorvel
