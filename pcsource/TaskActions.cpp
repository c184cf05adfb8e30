#include "pcsource/TaskActions.h"

#include <cstdint>

namespace zorvel::pcsource {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An element's text with its escapes decoded; nothing for markup inside it or an unknown escape.
std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') return std::nullopt;
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 10) return std::nullopt;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            if (digits.empty()) return std::nullopt;
            uint32_t code = 0;
            for (const char c : digits) {
                const int digit = c >= '0' && c <= '9'             ? c - '0'
                                  : hex && c >= 'a' && c <= 'f'    ? c - 'a' + 10
                                  : hex && c >= 'A' && c <= 'F'    ? c - 'A' + 10
                                                                   : -1;
                if (digit < 0) return std::nullopt;
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
                if (code > 0x10FFFF) return std::nullopt;
            }
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
            AppendUtf8(code, out);
        } else {
            return std::nullopt;
        }
        i = end;
    }
    return out;
}

// Where the element `name` opens in `text` from `from`: "<name>", "<name/>" or "<name " with
// attributes. `bodyStart` is past its opening tag, `empty` for "<name/>"; npos when there is none.
size_t FindOpening(std::string_view text, std::string_view name, size_t from, size_t& bodyStart, bool& empty) {
    for (size_t at = text.find('<', from); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at + 1, name.size()) != name) continue;
        const size_t after = at + 1 + name.size();
        if (after >= text.size()) return std::string_view::npos;
        if (text[after] != '>' && text[after] != '/' && !IsSpace(text[after])) continue;
        const size_t close = text.find('>', after);
        if (close == std::string_view::npos) return std::string_view::npos;
        empty = text[close - 1] == '/';
        bodyStart = close + 1;
        return at;
    }
    return std::string_view::npos;
}

enum class Found { Absent, Read, Broken };

// The text of the child element `name` in `body`, decoded.
Found ChildText(std::string_view body, std::string_view name, std::string& text) {
    size_t start = 0;
    bool empty = false;
    if (FindOpening(body, name, 0, start, empty) == std::string_view::npos) return Found::Absent;
    if (empty) {
        text.clear();
        return Found::Read;
    }
    const std::string closing = "</" + std::string(name) + ">";
    const size_t end = body.find(closing, start);
    if (end == std::string_view::npos) return Found::Broken;
    std::optional<std::string> decoded = Decoded(body.substr(start, end - start));
    if (!decoded) return Found::Broken;
    text = std::move(*decoded);
    return Found::Read;
}

}  // namespace

std::optional<std::vector<ExecAction>> ExecActionsOf(std::string_view xml) {
    if (xml.find("<![CDATA[") != std::string_view::npos) return std::nullopt;
    std::vector<ExecAction> actions;
    size_t from = 0;
    for (;;) {
        size_t start = 0;
        bool empty = false;
        const size_t at = FindOpening(xml, "Exec", from, start, empty);
        if (at == std::string_view::npos) break;
        if (empty || actions.size() >= kMaxTaskActions) return std::nullopt;
        const size_t end = xml.find("</Exec>", start);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view body = xml.substr(start, end - start);
        ExecAction action;
        if (ChildText(body, "Command", action.command) != Found::Read) return std::nullopt;
        if (ChildText(body, "Arguments", action.arguments) == Found::Broken) return std::nullopt;
        actions.push_back(std::move(action));
        from = end;
    }
    return actions;
}

std::string CommandLineOf(const ExecAction& action) {
    std::string_view program = action.command;
    while (!program.empty() && IsSpace(program.front())) program.remove_prefix(1);
    while (!program.empty() && IsSpace(program.back())) program.remove_suffix(1);
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"') program = program.substr(1, program.size() - 2);
    std::string line;
    line.reserve(program.size() + action.arguments.size() + 3);
    line += '"';
    line += program;
    line += '"';
    if (!action.arguments.empty()) {
        line += ' ';
        line += action.arguments;
    }
    return line;
}

}  // namespace zorvel::pcsource
