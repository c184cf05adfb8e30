// Prints how long the quarantine's list takes on 1,000 runs holding 100,000 items, against just
// reading those runs' record.txt files (the floor; the goal is at most 1.5 times it), and where the
// list's time goes: the runs' folders listed, the records read, parsed and turned into rows. Run
// under Wine:
//   tools/wine-session tools/wine-run build/windows/bench/quarantine/quarantine_bench.exe [rounds]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/LargeQuarantine_win.h"
#include "core/Utf16.h"
#include "quarantine/RecordReader.h"
#include "quarantine/RunItems.h"
#include "quarantine/Win32Quarantine_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace {

using namespace zorvel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The quarantine's run names, newest first, as the list takes them.
std::vector<std::string> RunNames(const std::wstring& quarantine) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((quarantine + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.cFileName[0] != L'.') names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

// Each step of the list on its own, over every run, as the list takes them: what its time is made
// of. A record is parsed and dropped, as the list drops it once its rows are made.
void PrintWhereTheTimeGoes(const std::wstring& quarantine) {
    auto start = Clock::now();
    const std::vector<std::string> names = RunNames(quarantine);
    const double listing = Seconds(start, Clock::now());

    start = Clock::now();
    std::vector<quarantine::RunFiles> files;
    size_t fileCount = 0;
    for (const std::string& name : names) {
        files.emplace_back();
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileExW((quarantine + L"\\" + Widen(name) + L"\\*").c_str(), FindExInfoBasic,
                                               &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            files.back().emplace(Narrow(found.cFileName),
                                 (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
            ++fileCount;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    const double folders = Seconds(start, Clock::now());

    start = Clock::now();
    std::vector<std::string> texts;
    for (const std::string& name : names)
        texts.push_back(testing::ReadFileBytes(quarantine + L"\\" + Widen(name) + L"\\record.txt"));
    const double reading = Seconds(start, Clock::now());

    start = Clock::now();
    size_t parsed = 0;
    for (const std::string& text : texts) parsed += quarantine::ReadRecord(text).items.size();
    const double parsing = Seconds(start, Clock::now());

    start = Clock::now();
    std::vector<quarantine::Item> items;
    for (size_t run = 0; run < names.size(); ++run) {
        std::vector<quarantine::Item> rows =
            quarantine::ItemsOfRun(names[run], quarantine::ReadRecord(texts[run]), files[run]);
        items.insert(items.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    const double rows = Seconds(start, Clock::now()) - parsing;

    start = Clock::now();
    items = {};
    const double freeing = Seconds(start, Clock::now());

    std::printf("where the list's time goes, each step over every run:\n"
                "  the quarantine listed and its %zu names sorted: %.3f s\n"
                "  each run's folder listed (%zu files):          %.3f s\n"
                "  each record.txt read whole:                     %.3f s\n"
                "  each record parsed (%zu items), then dropped:  %.3f s\n"
                "  the rows made of the records, kept:             %.3f s\n"
                "  the rows freed:                                 %.3f s\n",
                names.size(), listing, fileCount, folders, reading, parsed, parsing, rows, freeing);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::wstring folder = testing::MakeScratchFolder(L"quarantine-bench") + L"\\quarantine";
    bench::WriteLargeQuarantine(folder);
    const std::string quarantine = Narrow(folder);

    zorvel::quarantine::Win32Quarantine service(quarantine);
    const std::wstring wide = L"\\\\?\\" + Widen(quarantine);
    std::vector<double> floor;
    std::vector<double> list;
    size_t items = 0;
    // The first list of a process, as the window's first opening takes it: its heap has yet to grow.
    auto first = Clock::now();
    quarantine::Listing firstListing = service.List();
    const double firstList = Seconds(first, Clock::now());
    first = Clock::now();
    firstListing = {};
    const double firstFree = Seconds(first, Clock::now());
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const bench::RecordsRead read = bench::ReadRecordsOnly(wide);
        floor.push_back(Seconds(start, Clock::now()));
        start = Clock::now();
        const auto listing = service.List();
        list.push_back(Seconds(start, Clock::now()));
        items = listing.items.size();
        if (round == 0)
            std::printf("%d runs, %zu items listed, %zu problems, %zu record bytes\n", read.records, items,
                        listing.problems.size(), read.bytes);
    }
    const double f = Median(floor);
    const double l = Median(list);
    std::printf("reading the records alone: %.3f s\nthe quarantine's list:     %.3f s (%.2f times)\n", f, l, l / f);
    std::printf("the first list of this process: %.3f s (%.3f s to free it)\n", firstList, firstFree);
    PrintWhereTheTimeGoes(wide);
    return items == static_cast<size_t>(bench::kLargeQuarantineItems) ? 0 : 1;
}
