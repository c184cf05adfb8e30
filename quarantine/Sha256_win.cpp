#include "quarantine/Sha256_win.h"

#include <windows.h>
#include <bcrypt.h>

#include <functional>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"

namespace zorvel::quarantine {
namespace {

constexpr size_t kPiece = 1 << 20;
constexpr ULONG kDigestBytes = 32;

std::string Hex(const unsigned char* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

// One hash object from open to finish; `feed` hands it the bytes through `add` and says whether
// all of them were had.
std::optional<std::string> Hash(const std::function<bool(const std::function<bool(std::string_view)>& add)>& feed) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::nullopt;
    // The hash object's memory is ours to give on systems before Windows 8.
    DWORD objectBytes = 0;
    ULONG got = 0;
    std::optional<std::string> digest;
    if (BCRYPT_SUCCESS(BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectBytes),
                                         sizeof objectBytes, &got, 0))) {
        std::string object(objectBytes, '\0');
        BCRYPT_HASH_HANDLE hash = nullptr;
        if (BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, reinterpret_cast<PUCHAR>(object.data()), objectBytes,
                                            nullptr, 0, 0))) {
            const auto add = [hash](std::string_view bytes) {
                // Fed in ULONG-sized steps; a piece is far smaller anyway.
                while (!bytes.empty()) {
                    const ULONG step = static_cast<ULONG>(std::min<size_t>(bytes.size(), 1u << 30));
                    if (!BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                                       step, 0)))
                        return false;
                    bytes.remove_prefix(step);
                }
                return true;
            };
            unsigned char out[kDigestBytes];
            if (feed(add) && BCRYPT_SUCCESS(BCryptFinishHash(hash, out, kDigestBytes, 0))) digest = Hex(out, kDigestBytes);
            BCryptDestroyHash(hash);
        }
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return digest;
}

}  // namespace

std::optional<std::string> Sha256OfBytes(std::string_view bytes) {
    return Hash([bytes](const std::function<bool(std::string_view)>& add) { return add(bytes); });
}

std::optional<FileDigest> Sha256OfFile(const std::string& path) {
    const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    uint64_t size = 0;
    std::optional<std::string> sha256 = Hash([&](const std::function<bool(std::string_view)>& add) {
        std::string piece(kPiece, '\0');
        for (;;) {
            size_t got = 0;
            if (!ReadPiece(file, piece, got) || !add(std::string_view(piece.data(), got))) return false;
            size += got;
            if (got < kPiece) return true;
        }
    });
    CloseHandle(file);
    if (!sha256) return std::nullopt;
    return FileDigest{size, std::move(*sha256)};
}

}  // namespace zorvel::quarantine
