// libFuzzer target: any bytes as allowed.txt, through the reader, a write of what was read, and an
// added file. Built and run by tools/fuzz-allowed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "quarantine/AllowedFiles.h"

namespace {

using zorvel::quarantine::AllowedFile;

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "allowed list property broken: %s\n", property);
    std::abort();
}

bool Same(const std::vector<AllowedFile>& a, const std::vector<AllowedFile>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].sha256 != b[i].sha256 || a[i].size != b[i].size || a[i].name != b[i].name) return false;
    }
    return true;
}

class MemoryStore final : public zorvel::quarantine::AllowedListStore {
public:
    explicit MemoryStore(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> Read(size_t maxBytes) override { return text_.substr(0, maxBytes); }
    bool Replace(const std::string& text) override {
        text_ = text;
        return true;
    }

private:
    std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvel::quarantine;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<AllowedFile> files = ParseAllowedList(input);
    Require(files.size() <= kMaxAllowedFiles, "no more files than the limit");
    for (const AllowedFile& file : files) {
        Require(file.sha256.size() == 64, "a digest of 64 digits");
        for (char c : file.sha256) Require((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "lower-case hex");
        Require(file.name.size() <= kMaxAllowedNameBytes, "a name within its limit");
        for (char c : file.name) Require(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F', "no control characters");
    }
    Require(Same(ParseAllowedList(AllowedListText(files)), files), "written and read again, the same list");

    // An added file keeps every file read before it.
    MemoryStore store(input);
    AllowedFiles allowed(store);
    const AllowedFile added{std::string(64, 'f'), size, input.substr(0, 64)};
    if (allowed.Add(added) == AllowedFiles::AddResult::Added) {
        std::vector<AllowedFile> expected = files;
        expected.push_back(ParseAllowedList(AllowedListText({added})).front());
        Require(Same(allowed.List(), expected), "an added file keeps the others");
    }
    return 0;
}
