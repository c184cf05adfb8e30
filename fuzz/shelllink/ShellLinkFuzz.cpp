// libFuzzer target: any bytes as a shortcut file through the reader. Built and run by
// tools/fuzz-shelllink.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cure/LinkBytes.h"
#include "cure/ShellLink.h"

namespace {

using zorvel::cure::ShellLink;

// The longest text each field can hold: a string's count is 16 bits, the environment block's
// fields are 260 characters; every UTF-16 unit or Windows-1251 byte is at most three bytes of UTF-8.
constexpr size_t kMaxStringBytes = 3 * 0xFFFF;
constexpr size_t kMaxEnvironmentBytes = 3 * 260;

void Require(bool holds, const char* property, const std::string& field = "") {
    if (holds) return;
    std::fprintf(stderr, "shell link property broken: %s [%s]\n", property, field.c_str());
    std::abort();
}

// Generalized UTF-8 as core/Utf16 writes it: shortest forms, surrogates allowed alone but never
// a high one directly followed by a low one (that pair is written as one 4-byte character).
bool IsWtf8(std::string_view text) {
    bool afterHighSurrogate = false;
    for (size_t i = 0; i < text.size();) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
        if (afterHighSurrogate && low) return false;
        afterHighSurrogate = high;
        i += length;
    }
    return true;
}

void CheckText(const std::string& text, size_t limit, const char* name) {
    Require(IsWtf8(text), "a field is not WTF-8", name);
    Require(text.size() <= limit, "a field is longer than it can be", name);
    Require(text.find('\0') == std::string::npos, "a field holds a NUL", name);
}

// A drive path starts with its drive's root and never doubles a separator.
void CheckDrivePath(const std::string& path) {
    if (path.empty()) return;
    const char letter = path[0];
    Require(path.size() >= 3 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                path[1] == ':' && path[2] == '\\',
            "the ID list path does not start with a drive", path);
    Require(path.find("\\\\") == std::string::npos, "the ID list path doubles a separator", path);
}

bool Same(const ShellLink& a, const ShellLink& b) {
    return a.idListPath == b.idListPath && a.linkInfoPath == b.linkInfoPath &&
           a.environmentPath == b.environmentPath && a.relativePath == b.relativePath &&
           a.workingDir == b.workingDir && a.arguments == b.arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using zorvel::cure::kMaxLinkPathBytes;
    using zorvel::cure::ReadShellLink;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::optional<ShellLink> link = ReadShellLink(input);
    // A second read, of a copy elsewhere in memory, gives the same.
    const std::string copy = input;
    const std::optional<ShellLink> again = ReadShellLink(copy);
    Require(link.has_value() == again.has_value() && (!link || Same(*link, *again)), "two reads differ");
    if (!link) return 0;

    CheckText(link->idListPath, kMaxLinkPathBytes, "idListPath");
    CheckText(link->linkInfoPath, kMaxLinkPathBytes, "linkInfoPath");
    CheckText(link->environmentPath, kMaxEnvironmentBytes, "environmentPath");
    CheckText(link->relativePath, kMaxStringBytes, "relativePath");
    CheckText(link->workingDir, kMaxStringBytes, "workingDir");
    CheckText(link->arguments, kMaxStringBytes, "arguments");
    CheckDrivePath(link->idListPath);
    return 0;
}
