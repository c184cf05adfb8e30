#include "quarantine/RecordFormat.h"

#include <cstdio>

namespace zorvel::quarantine {
namespace {

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string SerialText(uint32_t serial) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                  static_cast<unsigned>(serial & 0xFFFF));
    return text;
}

std::optional<uint32_t> ParseSerial(std::string_view text) {
    if (text.size() != 9 || text[4] != '-') return std::nullopt;
    uint32_t serial = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 4) continue;
        const int digit = HexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        serial = serial << 4 | static_cast<uint32_t>(digit);
    }
    return serial;
}

std::string FromVolumeField(uint32_t serial) { return "том " + SerialText(serial); }

std::optional<uint32_t> SerialOfFromVolumeField(std::string_view field) {
    constexpr std::string_view kWord = "том ";
    if (!field.starts_with(kWord)) return std::nullopt;
    return ParseSerial(field.substr(kWord.size()));
}

std::string RecordField(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return text;
}

std::string VolumeLine(char letter, const Volume& volume) {
    return "том\t" + std::string(1, letter) + ":\\\tсерийный номер " + SerialText(volume.serial) + "\tметка " +
           RecordField(volume.label);
}

std::string RestoreLine(int number, const std::string& place) {
    return "возврат\t" + std::to_string(number) + "\t" + RecordField(place);
}

std::string DeleteLine(int number) { return "удаление\t" + std::to_string(number); }

std::string MoveLine(const std::string& from, const std::string& to) {
    return "перенос\t" + RecordField(from) + "\t" + RecordField(to);
}

std::string TaskXmlField(std::string_view xml) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string field;
    field.reserve(xml.size());
    for (const char c : xml) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '%') {
            field += '%';
            field += kHex[byte >> 4];
            field += kHex[byte & 0xF];
        } else {
            field += c;
        }
    }
    return field;
}

std::optional<std::string> TaskXmlOfField(std::string_view field) {
    std::string xml;
    xml.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (static_cast<unsigned char>(field[i]) < 0x20) return std::nullopt;
        if (field[i] != '%') {
            xml += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = HexDigit(field[i + 1]);
        const int low = HexDigit(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        xml += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return xml;
}

std::string TaskLine(const std::string& path, std::string_view xml) {
    return "задание\t" + RecordField(path) + "\t" + TaskXmlField(xml) + "\tудалено из планировщика";
}

std::optional<char> RunLetter(std::string_view runName) {
    // "YYYY-MM-DD HH-MM-SS L"
    constexpr std::string_view kShape = "dddd-dd-dd dd-dd-dd ";
    if (runName.size() < kShape.size() + 1) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = runName[i];
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
    }
    const char letter = runName[kShape.size()];
    if (!(letter == '_' || (letter >= 'A' && letter <= 'Z'))) return std::nullopt;
    std::string_view rest = runName.substr(kShape.size() + 1);
    if (!rest.empty()) {
        // " (2)" … " (100)"
        if (!rest.starts_with(" (") || !rest.ends_with(")") || !IsDigits(rest.substr(2, rest.size() - 3)) ||
            rest.size() > 7)
            return std::nullopt;
    }
    return letter == '_' ? '\0' : letter;
}

}  // namespace zorvel::quarantine
