// Prints how long the quarantine's list takes on 1,000 runs holding 100,000 items, against just
// reading those runs' record.txt files (the floor; the goal is at most 1.5 times it), and where the
// list's time goes: the records read, parsed and turned into rows; and what a look at one run's
// bytes costs, which the window takes for each run whose rows it draws. Run under Wine:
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
// of. A record is parsed and dropped, as the list drops it once its rows are made. Then the look at
// the bytes that the list leaves to the rows drawn: every run's, once each.
void PrintWhereTheTimeGoes(const std::wstring& quarantine, quarantine::Win32Quarantine& service) {
    auto start = Clock::now();
    const std::vector<std::string> names = RunNames(quarantine);
    const double listing = Seconds(start, Clock::now());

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
    quarantine::Listing rowsMade;
    for (size_t run = 0; run < names.size(); ++run)
        quarantine::AppendItems(static_cast<uint32_t>(run), quarantine::ReadRecord(texts[run]), rowsMade);
    const double rows = Seconds(start, Clock::now()) - parsing;

    start = Clock::now();
    rowsMade = {};
    const double freeing = Seconds(start, Clock::now());

    start = Clock::now();
    size_t damaged = 0;
    for (const std::string& name : names) damaged += service.CheckBytes(name).damaged.size();
    const double looks = Seconds(start, Clock::now());

    std::printf("where the list's time goes, each step over every run:\n"
                "  the quarantine listed and its %zu names sorted: %.3f s\n"
                "  each record.txt read whole:                     %.3f s\n"
                "  each record parsed (%zu items), then dropped:  %.3f s\n"
                "  the rows made of the records, kept:             %.3f s\n"
                "  the rows freed:                                 %.3f s\n"
                "left to the rows drawn: a run's bytes looked at (its folder listed, its record read again):\n"
                "  every run once (%zu damaged items):              %.3f s, %.2f ms a run\n",
                names.size(), listing, reading, parsed, parsing, rows, freeing, damaged, looks,
                names.empty() ? 0.0 : looks * 1000 / static_cast<double>(names.size()));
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
    PrintWhereTheTimeGoes(wide, service);
    return items == static_cast<size_t>(bench::kLargeQuarantineItems) ? 0 : 1;
}
