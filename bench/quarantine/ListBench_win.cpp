// Prints how long the quarantine's list takes on 1,000 runs holding 100,000 items, against just
// reading those runs' record.txt files (the floor; the goal is at most 1.5 times it). Run under
// Wine:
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
    return items == static_cast<size_t>(bench::kLargeQuarantineItems) ? 0 : 1;
}
