#include "cure/AutorunInf.h"

#include <algorithm>
#include <cstdint>

#include "core/AsciiCase.h"
#include "cure/CommandLine.h"

namespace zorvel::cure {
namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// UTF-16LE to UTF-8; a code unit of a surrogate pair becomes '?', which names no file.
std::string FromUtf16(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            text += static_cast<char>(0xC0 | (unit >> 6));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit >= 0xD800 && unit < 0xE000) {
            text += '?';
        } else {
            text += static_cast<char>(0xE0 | (unit >> 12));
            text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return text;
}

// "open", "shellexecute", "shell\<verb>\command" (the key lower-cased).
bool StartsSomething(std::string_view key) {
    if (key == "open" || key == "shellexecute") return true;
    constexpr std::string_view kShell = "shell\\";
    constexpr std::string_view kCommand = "\\command";
    if (!key.starts_with(kShell) || !key.ends_with(kCommand) || key.size() <= kShell.size() + kCommand.size()) {
        return false;
    }
    const std::string_view verb = key.substr(kShell.size(), key.size() - kShell.size() - kCommand.size());
    return verb.find('\\') == std::string_view::npos && !Trim(verb).empty();
}

}  // namespace

bool IsHiddenAutorun(const drive::RootEntry& entry) {
    return !entry.IsFolder() && drive::IsHiddenOrSystem(entry.attributes) && AsciiLower(entry.name) == "autorun.inf";
}

std::vector<std::string> AutorunCommands(std::string_view bytes) {
    bytes = bytes.substr(0, kMaxAutorunBytes);
    std::string decoded;
    if (bytes.starts_with("\xFF\xFE")) {
        decoded = FromUtf16(bytes.substr(2));
        bytes = decoded;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    std::vector<std::string> commands;
    bool inAutorun = false;
    size_t start = 0;
    while (start < bytes.size() && commands.size() < kMaxAutorunCommands) {
        const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        const std::string_view line = Trim(bytes.substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            const size_t close = line.find(']');
            inAutorun = close != std::string_view::npos && AsciiLower(Trim(line.substr(1, close - 1))) == "autorun";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inAutorun || line.starts_with(';') || equals == std::string_view::npos) continue;
        const std::string_view value = Trim(line.substr(equals + 1));
        if (!value.empty() && StartsSomething(AsciiLower(Trim(line.substr(0, equals))))) {
            commands.emplace_back(value);
        }
    }
    return commands;
}

ShellLink AutorunCommandAsLink(std::string_view commandLine) {
    const ProgramAndArguments parts = SplitProgram(commandLine);
    ShellLink link;
    link.relativePath = std::string(parts.program);
    link.arguments = std::string(Trim(parts.arguments));
    return link;
}

}  // namespace zorvel::cure
