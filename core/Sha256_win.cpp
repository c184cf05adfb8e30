#include "core/Sha256_win.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"

namespace zorvel {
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

// The system's SHA-256 provider, opened once for the process: opening it costs more than hashing
// a small file, and a recovery may compare thousands of them.
BCRYPT_ALG_HANDLE Sha256Provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ? opened
                                                                                                        : nullptr;
    }();
    return provider;
}

// One SHA-256 from the system's provider: fed piece by piece, finished once.
class Sha256Hash {
public:
    Sha256Hash() : algorithm_(Sha256Provider()) {
        if (!algorithm_) return;
        // The hash object's memory is ours to give on systems before Windows 8.
        DWORD objectBytes = 0;
        ULONG got = 0;
        if (!BCRYPT_SUCCESS(BCryptGetProperty(algorithm_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectBytes),
                                              sizeof objectBytes, &got, 0)))
            return;
        object_.resize(objectBytes);
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm_, &hash_, reinterpret_cast<PUCHAR>(object_.data()), objectBytes,
                                             nullptr, 0, 0)))
            hash_ = nullptr;
    }
    ~Sha256Hash() {
        if (hash_) BCryptDestroyHash(hash_);
    }
    Sha256Hash(const Sha256Hash&) = delete;
    Sha256Hash& operator=(const Sha256Hash&) = delete;

    bool Add(std::string_view bytes) {
        // In ULONG-sized steps; a piece is far smaller anyway.
        while (hash_ && !bytes.empty()) {
            const ULONG step = static_cast<ULONG>(std::min<size_t>(bytes.size(), 1u << 30));
            if (!BCRYPT_SUCCESS(BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), step, 0)))
                return false;
            bytes.remove_prefix(step);
        }
        return hash_ != nullptr;
    }
    std::optional<std::string> Finish() {
        unsigned char digest[kDigestBytes];
        if (!hash_ || !BCRYPT_SUCCESS(BCryptFinishHash(hash_, digest, kDigestBytes, 0))) return std::nullopt;
        return Hex(digest, kDigestBytes);
    }

private:
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
    std::string object_;
};

}  // namespace

std::optional<std::string> Sha256OfBytes(std::string_view bytes) {
    Sha256Hash hash;
    if (!hash.Add(bytes)) return std::nullopt;
    return hash.Finish();
}

std::optional<FileDigest> Sha256OfFile(const std::string& path) {
    const HANDLE file = CreateFileW(ExtendedPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileDigest> digest = Sha256OfOpenFile(file);
    CloseHandle(file);
    return digest;
}

std::optional<FileDigest> Sha256OfOpenFile(void* file) {
    Sha256Hash hash;
    // A small file is read in one piece of its own size (and one byte more, to see its end).
    LARGE_INTEGER length{};
    const size_t pieceBytes = GetFileSizeEx(file, &length) && length.QuadPart >= 0 &&
                                      static_cast<uint64_t>(length.QuadPart) < kPiece
                                  ? static_cast<size_t>(length.QuadPart) + 1
                                  : kPiece;
    std::string piece(pieceBytes, '\0');
    uint64_t size = 0;
    bool whole = false;
    for (;;) {
        size_t got = 0;
        if (!ReadPiece(file, piece, got) || !hash.Add(std::string_view(piece.data(), got))) break;
        size += got;
        if (got < piece.size()) {
            whole = true;
            break;
        }
    }
    std::optional<std::string> sha256 = whole ? hash.Finish() : std::nullopt;
    if (!sha256) return std::nullopt;
    return FileDigest{size, std::move(*sha256)};
}

}  // namespace zorvel
