#include "core/LongPath_win.h"

#include "core/Utf16.h"

namespace zorvel {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

std::wstring ExtendedPath(std::string_view path) {
    std::wstring wide = Widen(path);
    if (wide.starts_with(kExtendedPrefix)) return wide;
    if (wide.starts_with(L"\\\\")) return std::wstring(kExtendedUncPrefix) + wide.substr(2);
    if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') return std::wstring(kExtendedPrefix) + wide;
    return wide;
}

std::wstring PlainPath(std::wstring path) {
    if (path.starts_with(kExtendedUncPrefix)) return L"\\\\" + path.substr(kExtendedUncPrefix.size());
    if (path.starts_with(kExtendedPrefix)) return path.substr(kExtendedPrefix.size());
    return path;
}

}  // namespace zorvel
