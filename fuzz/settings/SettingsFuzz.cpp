// libFuzzer target: any bytes as window.ini, through the reader, the load and the save.
// Built and run by tools/fuzz-settings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/settings/SettingsRoundTrip.h"

namespace {

void Require(const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "settings property broken: %s\n", problem.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zorvel::settings::roundtrip;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Require(CheckRewriteKeepsFile(input));
    Require(CheckSaveLoad(input));
    // The input's second half doubles as a value written over its first half, as UTF-8 from
    // the program (malformed included).
    Require(CheckWrittenValueReadsBack(input.substr(0, size / 2), input.substr(size / 2)));
    return 0;
}
