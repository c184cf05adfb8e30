// The recovery's file work on a root of 10,000 entries, four ways on the same prepared root:
// the program's own (wide calls on "\\?\" paths, two searches), the same with the cure keeping
// every shortcut in a quarantine, the plain way of single-byte calls on plain paths, and the floor
// (one wide search, one delete or reset per entry, nothing else).
// With "profile", it prints instead where the cured recovery's time goes, call by call, beside the
// bare loop's own parts, each as the median of the rounds.
// With "known", the cured recovery with and without the folder worm's rule, on a root of programs
// beside a quarantine of 1,000 runs whose bytes the rule compares with the root's, then each later start of the
// program: the quarantine read from the hashes its runs keep, and the first recovery with the rule.
//   tools/wine-session tools/wine-run build/<tree>/bench/drivewatch/drivewatch_bench.exe [rounds] [profile|known]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "bench/support/LargeQuarantine_win.h"
#include "core/Exception.h"
#include "core/Utf16.h"
#include "cure/Cure.h"
#include "drive/FolderMoves_win.h"
#include "drive/DriveBytes_win.h"
#include "quarantine/QuarantineFolder_win.h"
#include "quarantine/QuarantinedRuns_win.h"
#include "quarantine/VirusBytes.h"
#include "drivewatch/Recovery.h"
#include "drive/RootFolder_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/InfectedRoot_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::drivewatch {

using quarantine::QuarantineFolder;
namespace {

constexpr int kEntries = 10000;

// The Files list and the rest of the windows at their cheapest.
class VectorHost : public RecoveryHost {
public:
    std::vector<std::string> filesList;
    std::string message;
    void AppendFilesList(const std::string& line) override { filesList.push_back(line); }
    void HidePrompt() override {}
    void ShowMessage(const std::string& text) override { message = text; }
    void BeginFilesListUpdate() override {}
    void EndFilesListUpdate() override {}
};

void Ours(char letter) {
    DriveWatchState state;
    state.currentDrive = std::string(1, letter);
    drive::Win32RootFolder root;
    VectorHost host;
    Button1Click(state, root, host);
}

// With the cure, its quarantine on the second test drive (the same disk), emptied before each round.
std::string BenchQuarantine() { return std::string(1, testing::TestDrive(1)) + ":\\quarantine"; }
void RemoveQuarantine() { testing::EmptyDrive(testing::TestDrive(1)); }

void Cured(char letter) {
    DriveWatchState state;
    state.currentDrive = std::string(1, letter);
    drive::Win32RootFolder root;
    VectorHost host;
    QuarantineFolder quarantine(BenchQuarantine());
    drive::Win32FolderMoves moves;
    cure::Cure cure(quarantine, [](const std::string&) {}, {}, nullptr, nullptr, &moves);
    Button1Click(state, root, host, &cure);
}

// As the earlier program did it: single-byte calls on plain paths.
void Plain(char letter) {
    const std::string root = std::string(1, letter) + ":\\";
    std::vector<std::string> filesList;
    int count = 0;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((root + "*.lnk").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileA((root + data.cFileName).c_str());
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    search = FindFirstFileA((root + "*.*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string path = root + data.cFileName;
            filesList.push_back(path);
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ++count;
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    filesList.push_back(std::to_string(count));
}

// The least the job takes: one wide search, one call per entry.
void Floor(char letter) {
    const std::wstring root = L"\\\\?\\" + std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW((root + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring path = root + data.cFileName;
        if (path.ends_with(L".lnk")) {
            DeleteFileW(path.c_str());
        } else {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
}

double Median(const std::vector<double>& times) {
    std::vector<double> values = times;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A clock for the profile: seconds since an arbitrary start.
double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// Seconds spent in each named part of one round.
using Parts = std::map<std::string, double>;

// Times `work` into `parts[name]`.
template <typename Work>
auto Timed(Parts& parts, const std::string& name, Work&& work) {
    struct Stop {
        Parts& parts;
        const std::string& name;
        double start;
        ~Stop() { parts[name] += Now() - start; }
    } stop{parts, name, Now()};
    return work();
}

// The recovery's file system, each call timed.
class TimedRoot final : public drive::RootFolder {
public:
    explicit TimedRoot(Parts& parts) : parts_(parts) {}
    void StartSearch(const std::string& pattern) override {
        ++searches_;
        Timed(parts_, Search(), [&] { root_.StartSearch(pattern); });
    }
    bool NextEntry(drive::RootEntry& entry) override { return Timed(parts_, Search(), [&] { return root_.NextEntry(entry); }); }
    void EndSearch() override { Timed(parts_, Search(), [&] { root_.EndSearch(); }); }
    void StartSearchOver(std::vector<drive::RootEntry> entries) override {
        ++searches_;
        Timed(parts_, Search(), [&] { root_.StartSearchOver(std::move(entries)); });
    }
    bool DeleteEntry(const std::string& path) override {
        return Timed(parts_, "shortcuts deleted by path", [&] { return root_.DeleteEntry(path); });
    }
    void ResetAttributes(const std::string& path, uint32_t found) override {
        Timed(parts_, "attributes reset", [&] { root_.ResetAttributes(path, found); });
    }
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        return Timed(parts_, "autorun.inf read", [&] { return root_.ReadHead(path, maxBytes); });
    }
    void EntryLeft(const std::string& path) override { root_.EntryLeft(path); }

private:
    std::string Search() const { return searches_ <= 1 ? "first search (every entry)" : "second search"; }
    Parts& parts_;
    drive::Win32RootFolder root_;
    int searches_ = 0;
};

// The quarantine, each call timed.
class TimedStore final : public cure::QuarantineStore {
public:
    TimedStore(Parts& parts, cure::QuarantineStore& store) : parts_(parts), store_(store) {}
    void BeginRun(char letter) override { store_.BeginRun(letter); }
    std::optional<cure::TakenShortcut> TakeShortcut(const std::string& path, size_t headBytes) override {
        return Timed(parts_, "shortcuts kept and deleted", [&] { return store_.TakeShortcut(path, headBytes); });
    }
    std::optional<cure::DriveItem> Look(const std::string& path) override {
        return Timed(parts_, "payload looked up", [&] { return store_.Look(path); });
    }
    cure::QuarantineOutcome QuarantineFile(const std::string& path, const std::string& namedBy) override {
        return Timed(parts_, "payload moved", [&] { return store_.QuarantineFile(path, namedBy); });
    }
    bool RemoveEmptyFolder(const std::string& path) override {
        return Timed(parts_, "payload moved", [&] { return store_.RemoveEmptyFolder(path); });
    }
    bool EndRun() override { return Timed(parts_, "record ended", [&] { return store_.EndRun(); }); }
    bool RecordMove(const std::string& from, const std::string& to) override {
        return Timed(parts_, "record ended", [&] { return store_.RecordMove(from, to); });
    }

private:
    Parts& parts_;
    cure::QuarantineStore& store_;
};

Parts ProfileCured(char letter) {
    Parts parts;
    DriveWatchState state;
    state.currentDrive = std::string(1, letter);
    TimedRoot root(parts);
    VectorHost host;
    QuarantineFolder quarantine(BenchQuarantine());
    TimedStore store(parts, quarantine);
    drive::Win32FolderMoves moves;
    cure::Cure cure(store, [](const std::string&) {}, {}, nullptr, nullptr, &moves);
    const double start = Now();
    Button1Click(state, root, host, &cure);
    parts["(whole)"] = Now() - start;
    return parts;
}

// The bare loop's own parts: each search, the deletions, the resets.
Parts ProfileBare(char letter) {
    Parts parts;
    const std::wstring root = L"\\\\?\\" + std::wstring(1, static_cast<wchar_t>(letter)) + L":\\";
    const double start = Now();
    WIN32_FIND_DATAW data;
    for (const bool shortcutPass : {true, false}) {
        const std::string search = shortcutPass ? "first search (*.lnk)" : "second search";
        HANDLE handle = Timed(parts, search, [&] {
            return FindFirstFileExW((root + (shortcutPass ? L"*.lnk" : L"*")).c_str(), FindExInfoBasic, &data,
                                    FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        });
        if (handle == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring path = root + data.cFileName;
            if (shortcutPass) {
                Timed(parts, "shortcuts deleted by path", [&] { return DeleteFileW(path.c_str()); });
            } else if (data.cFileName[0] != L'.') {
                Timed(parts, "attributes reset", [&] { return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); });
            }
        } while (Timed(parts, search, [&] { return FindNextFileW(handle, &data); }));
        Timed(parts, search, [&] { return FindClose(handle); });
    }
    parts["(whole)"] = Now() - start;
    return parts;
}

int Profile(int rounds) {
    const testing::InfectedRoot root{testing::TestDrive(0), kEntries};
    std::printf("Where the time goes: %d entries in %c:\\ (%d shortcuts, the rest hidden+system), medians of %d "
                "rounds\n",
                kEntries, root.letter, kEntries / 10, rounds);
    root.Fill();
    std::map<std::string, std::vector<double>> cured, bare;
    for (int round = 0; round < rounds; ++round) {
        for (const bool curedTurn : {round % 2 == 0, round % 2 != 0}) {
            RemoveQuarantine();
            root.Refill();
            for (const auto& [name, seconds] : curedTurn ? ProfileCured(root.letter) : ProfileBare(root.letter))
                (curedTurn ? cured : bare)[name].push_back(seconds);
            root.VerifyRestored();
        }
    }
    for (const auto& [label, parts] : {std::pair{"cured recovery", &cured}, std::pair{"bare loop", &bare}}) {
        std::printf("  %s:\n", label);
        double known = 0;
        for (const auto& [name, times] : *parts) {
            const double median = Median(times);
            std::printf("    %-30s %.3f s\n", name.c_str(), median);
            if (name != "(whole)") known += median;
        }
        std::printf("    %-30s %.3f s\n", "(the rest: rule, names, list)", Median(parts->at("(whole)")) - known);
    }
    root.Clear();
    RemoveQuarantine();
    return 0;
}

double Seconds(const std::function<void(char)>& way, char letter) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    way(letter);
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

int Run(int rounds) {
    const testing::InfectedRoot root{testing::TestDrive(0), kEntries};
    const char letter = root.letter;
    struct Way {
        const char* name;
        void (*run)(char);
        std::vector<double> times;
    };
    Way ways[] = {{"ours ", Ours, {}}, {"cured", Cured, {}}, {"plain", Plain, {}}, {"floor", Floor, {}}};
    constexpr int kWays = 4;
    std::printf("%d entries in %c:\\ (%d shortcuts, the rest hidden+system), %d rounds\n", kEntries, letter,
                kEntries / 10, rounds);
    root.Fill();
    for (int round = 0; round < rounds; ++round) {
        // Each round starts with a different way, so no way always runs on the warmest caches.
        for (int k = 0; k < kWays; ++k) {
            Way& way = ways[(round + k) % kWays];
            if (way.run == Cured) RemoveQuarantine();
            root.Refill();
            way.times.push_back(Seconds(way.run, letter));
            try {
                root.VerifyRestored();
            } catch (const Exception& error) {
                throw Exception(std::string(way.name) + " did not do the whole job: " + error.what());
            }
        }
        std::printf("  round %d: ours %.3f s, cured %.3f s, plain %.3f s, floor %.3f s\n", round + 1,
                    ways[0].times.back(), ways[1].times.back(), ways[2].times.back(), ways[3].times.back());
    }
    // The least time of each way is its own cost; the median also carries whatever else the machine did.
    using Pick = double (*)(const std::vector<double>&);
    for (const auto& [label, pick] : {std::pair<const char*, Pick>{"least ", Least}, {"median", Median}}) {
        const double ours = pick(ways[0].times);
        const double cured = pick(ways[1].times);
        const double plain = pick(ways[2].times);
        const double floor = pick(ways[3].times);
        std::printf("%s: ours %.3f s, cured %.3f s, plain %.3f s, floor %.3f s; ours/plain %.2f (goal <= 1.00), "
                    "ours/floor %.2f (goal <= 1.20), cured/floor %.2f\n",
                    label, ours, cured, plain, floor, ours / plain, ours / floor, cured / floor);
    }
    root.Clear();
    RemoveQuarantine();
    return 0;
}

// The cured recovery with the folder worm's rule, its known bytes kept between rounds as the program
// keeps them between sticks.
void CuredKnowing(char letter, quarantine::QuarantineVirusBytes& known) {
    DriveWatchState state;
    state.currentDrive = std::string(1, letter);
    drive::Win32RootFolder root;
    VectorHost host;
    QuarantineFolder quarantine(BenchQuarantine());
    drive::Win32DriveBytes drive;
    cure::Cure cure(quarantine, [](const std::string&) {}, {}, &drive, &known);
    Button1Click(state, root, host, &cure);
}

int KnownBytes(int rounds) {
    // Every entry that is no shortcut a program of 21 bytes, ten of them of the quarantine's size
    // (10 bytes) with other bytes: those are hashed at every round, and all 10,000 files of the
    // quarantine once, at the first.
    const testing::InfectedRoot root{testing::TestDrive(0), kEntries, "exe"};
    root.Fill();
    testing::RunUnixCommand("cd '" + testing::UnixFolderOfDrive(root.letter) +
                            "' && for f in file*.exe; do printf 'program %s' $f > $f; done"
                            " && for f in file0000[1-9].exe file00011.exe; do printf 'not virus\\n' > $f; done");
    const std::wstring folder = testing::MakeScratchFolder(L"known-bytes-bench") + L"\\quarantine";
    bench::RemoveFolderTree(folder);
    bench::WriteLargeQuarantine(folder);
    // Its files as the quarantine writes them now: taken through a checked handle.
    std::string unixFolder = Narrow(folder).substr(2);
    std::replace(unixFolder.begin(), unixFolder.end(), '\\', '/');
    testing::RunUnixCommand("find '" + unixFolder + "' -name record.txt -exec sed -i "
                            "'s/^\\(.*\tдлина 10\\)\r$/\\1\tлежал на самом диске\r/' {} +");
    quarantine::Win32QuarantinedRuns runs(Narrow(folder));
    quarantine::QuarantineVirusBytes known(runs);
    std::printf("%d entries in %c:\\ (%d shortcuts, the rest hidden+system programs), a quarantine of %d runs "
                "(%d files of 10 bytes), %d rounds\n",
                kEntries, root.letter, kEntries / 10, bench::kLargeQuarantineRuns, bench::kLargeQuarantineRuns * 10,
                rounds);
    // The quarantine's runs read on their own (the first recovery with the rule does it): written as
    // an older version wrote them, without their hashes, which this first read makes and keeps.
    const double readStart = Now();
    known.Refresh();
    const double read = Now() - readStart;
    std::vector<double> cured, knowing;
    double first = 0;
    for (int round = 0; round <= rounds; ++round) {
        for (const bool knowingTurn : {round % 2 == 0, round % 2 != 0}) {
            RemoveQuarantine();
            root.Refill();
            const double seconds = knowingTurn ? Seconds([&](char letter) { CuredKnowing(letter, known); }, root.letter)
                                               : Seconds(Cured, root.letter);
            root.VerifyRestored();
            // The first round with the rule reads the whole quarantine: told on its own.
            if (knowingTurn && round == 0) {
                first = seconds;
            } else if (round > 0) {
                (knowingTurn ? knowing : cured).push_back(seconds);
            }
        }
        if (round > 0)
            std::printf("  round %d: cured %.3f s, with the rule %.3f s\n", round, cured.back(), knowing.back());
    }
    std::printf("the first start over runs an older version made: the quarantine's 1,000 runs read (their 10,000 "
                "files hashed once and the hashes kept): %.3f s; then the first recovery with the rule: %.3f s\n",
                read, first);
    using Pick = double (*)(const std::vector<double>&);
    for (const auto& [label, pick] : {std::pair<const char*, Pick>{"least ", Least}, {"median", Median}}) {
        const double without = pick(cured);
        const double with = pick(knowing);
        std::printf("%s: cured %.3f s, with the rule %.3f s: +%.1f %% (goal <= 5 %%)\n", label, without, with,
                    (with / without - 1) * 100);
    }
    // Each later start of the program: its known bytes made anew, the quarantine read, then its first
    // recovery with the rule, interleaved with the cured recovery alone.
    std::vector<double> starts, curedAlone;
    for (int start = 0; start < std::max(3, rounds); ++start) {
        for (const bool startTurn : {start % 2 == 0, start % 2 != 0}) {
            RemoveQuarantine();
            root.Refill();
            if (startTurn) {
                quarantine::QuarantineVirusBytes fresh(runs);
                const double from = Now();
                fresh.Refresh();
                CuredKnowing(root.letter, fresh);
                starts.push_back(Now() - from);
            } else {
                curedAlone.push_back(Seconds(Cured, root.letter));
            }
            root.VerifyRestored();
        }
    }
    std::printf("a later start: the quarantine read and the first recovery with the rule, median of %zu: %.3f s "
                "(the cured recovery alone %.3f s)\n",
                starts.size(), Median(starts), Median(curedAlone));
    root.Clear();
    RemoveQuarantine();
    bench::RemoveFolderTree(folder);
    return 0;
}

}  // namespace
}  // namespace zorvel::drivewatch

int main(int argc, char** argv) {
    try {
        const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
        if (argc > 2 && std::string(argv[2]) == "profile") return zorvel::drivewatch::Profile(rounds);
        if (argc > 2 && std::string(argv[2]) == "known") return zorvel::drivewatch::KnownBytes(rounds);
        return zorvel::drivewatch::Run(rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drivewatch_bench: %s\n", e.what());
        return 1;
    }
}
