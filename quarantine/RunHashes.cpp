#include "quarantine/RunHashes.h"

#include <charconv>

namespace zorvel::quarantine {
namespace {

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool IsPayloadName(std::string_view name) {
    constexpr std::string_view kHead = "payload-";
    constexpr std::string_view kTail = ".bin";
    if (name.size() <= kHead.size() + kTail.size() || !name.starts_with(kHead) || !name.ends_with(kTail)) return false;
    const std::string_view number = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
    return number.size() <= 9 && IsDigits(number) && number.front() != '0';
}

bool IsSha256(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::string RunHashLine(std::string_view payload, const FileDigest& digest) {
    return std::string(payload) + "\t" + std::to_string(digest.size) + "\t" + digest.sha256 + "\r\n";
}

std::unordered_map<std::string, FileDigest> ReadRunHashes(std::string_view text) {
    std::unordered_map<std::string, FileDigest> hashes;
    if (text.size() > kMaxRunHashesBytes) text = text.substr(0, kMaxRunHashesBytes);
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        // A line cut off at the end of the file was being written when the write failed.
        if (end == std::string_view::npos) break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        const size_t first = line.find('\t');
        const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view payload = line.substr(0, first);
        const std::string_view size = line.substr(first + 1, second - first - 1);
        const std::string_view sha = line.substr(second + 1);
        uint64_t bytes = 0;
        if (!IsPayloadName(payload) || !IsDigits(size) || size.size() > 20 || !IsSha256(sha)) continue;
        const auto [at, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
        if (error != std::errc() || at != size.data() + size.size()) continue;
        hashes[std::string(payload)] = {bytes, std::string(sha)};
    }
    return hashes;
}

}  // namespace zorvel::quarantine
