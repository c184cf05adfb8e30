// The payload rule on a crafted stick: visible chains of folders thousands deep (one of 16,000,
// three of 12,000) and shortcuts that hand the file at each bottom to cmd, and the deepest a user's
// stick may go (1,000 chains of 64 folders, a shortcut each, hidden folders on the way), all
// through a fake drive that answers from the path alone. For each: the processor time, the peak of memory
// allocated while the rule decides, and the look-ups the drive was asked, medians of the rounds.
//   build/<tree>/bench/drivewatch/deep_chain_bench [rounds]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cure/Payload.h"

// A shortcut is written with only the fields that matter to it.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Every allocation of the process, counted: the bench's own is made before the clock starts.
size_t liveBytes = 0;
size_t peakBytes = 0;

void* Counted(size_t bytes) {
    void* block = std::malloc(bytes + sizeof(std::max_align_t));
    if (!block) throw std::bad_alloc();
    *static_cast<size_t*>(block) = bytes;
    liveBytes += bytes;
    peakBytes = std::max(peakBytes, liveBytes);
    return static_cast<char*>(block) + sizeof(std::max_align_t);
}

void Uncounted(void* at) {
    if (!at) return;
    void* block = static_cast<char*>(at) - sizeof(std::max_align_t);
    liveBytes -= *static_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(size_t bytes) { return Counted(bytes); }
void* operator new[](size_t bytes) { return Counted(bytes); }
void operator delete(void* at) noexcept { Uncounted(at); }
void operator delete[](void* at) noexcept { Uncounted(at); }
void operator delete(void* at, size_t) noexcept { Uncounted(at); }
void operator delete[](void* at, size_t) noexcept { Uncounted(at); }

namespace zorvel::cure {
namespace {

constexpr uint32_t kHiddenSystem = drive::kAttributeHidden | drive::kAttributeSystem;

// Chains "E:\c<k>\d\d…\x.vbs", `depth` folders each; the folder at `hiddenAt` below the root
// (0: none) is hidden.
class ChainDrive : public DriveFiles {
public:
    ChainDrive(size_t depth, size_t hiddenAt) : depth_(depth), hiddenAt_(hiddenAt) {}
    size_t asked = 0;

    std::optional<DriveItem> Look(const std::string& path) override {
        ++asked;
        size_t at = path.find('\\', 3);
        if (!path.starts_with("E:\\c") || at == std::string::npos) return std::nullopt;
        size_t folders = 1;
        for (++at; path.compare(at, 2, "d\\") == 0; at += 2) ++folders;
        const std::string_view last(path.data() + at, path.size() - at);
        if (last == "d" && folders + 1 <= depth_) {
            return DriveItem{drive::kAttributeFolder | (folders + 1 == hiddenAt_ ? kHiddenSystem : 0u), path};
        }
        if (last == "x.vbs" && folders == depth_) return DriveItem{0, path};
        return std::nullopt;
    }

private:
    size_t depth_;
    size_t hiddenAt_;
};

struct Figures {
    double milliseconds = 0;
    size_t peakBytes = 0;
    size_t asked = 0;
    size_t payload = 0;
};

// "c7" of ("c", 7), built by appending (GCC 12 warns wrongly of a prefix added before a number).
std::string Numbered(const char* prefix, size_t number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

Figures Run(size_t chains, size_t depth, size_t hiddenAt) {
    std::vector<std::string> commands;
    for (size_t c = 0; c < chains; ++c) {
        std::string command = Numbered("/c start c", c) + "\\";
        for (size_t i = 1; i < depth; ++i) command += "d\\";
        commands.push_back(command + "x.vbs");
    }
    PayloadRule rule;
    rule.Begin('E');
    rule.AddRootEntry({"helper.exe", kHiddenSystem});  // the virus's trace in the root
    for (size_t c = 0; c < chains; ++c) {
        rule.AddRootEntry({Numbered("c", c), drive::kAttributeFolder});
        rule.AddShortcut(Numbered("E:\\USB", c) + ".lnk",
                         {.environmentPath = "%windir%\\system32\\cmd.exe", .arguments = commands[c]});
    }
    ChainDrive drive(depth, hiddenAt);
    const size_t before = liveBytes;
    peakBytes = liveBytes;
    // The processor's time, not the clock's: other work on the machine does not count.
    const std::clock_t start = std::clock();
    const size_t payload = rule.Decide(drive).size();
    const std::clock_t end = std::clock();
    return {1000.0 * static_cast<double>(end - start) / CLOCKS_PER_SEC, peakBytes - before, drive.asked, payload};
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace
}  // namespace zorvel::cure

int main(int argc, char** argv) {
    using namespace zorvel::cure;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    struct Case {
        const char* what;
        size_t chains;
        size_t depth;
        size_t hiddenAt;
    };
    const Case cases[] = {
        {"1 chain of 16,000 folders", 1, 16000, 0},
        {"3 chains of 12,000 folders", 3, 12000, 0},
        {"1,000 chains of 64 folders, hidden at 40", 1000, 64, 40},
    };
    std::printf("%-42s %12s %14s %10s %8s\n", "case", "ms", "peak bytes", "look-ups", "payload");
    for (const Case& c : cases) {
        std::vector<double> times;
        std::vector<size_t> peaks;
        Figures last;
        for (int round = 0; round < rounds; ++round) {
            last = Run(c.chains, c.depth, c.hiddenAt);
            times.push_back(last.milliseconds);
            peaks.push_back(last.peakBytes);
        }
        std::printf("%-42s %12.1f %14zu %10zu %8zu\n", c.what, Median(times), Median(peaks), last.asked, last.payload);
    }
    return 0;
}
