// Prints how long the quarantine's list takes on 1,000 runs holding 100,000 items, against just
// reading those runs' record.txt files (the floor; the goal is at most 1.5 times it). Run under
// Wine:
//   tools/wine-session tools/wine-run build/windows/bench/quarantine/quarantine_bench.exe [rounds]
// The quarantine is written by the Linux shell into the session's scratch folder first.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "quarantine/Win32Quarantine_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace {

using namespace zorvel;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 1000;
constexpr int kItemsPerRun = 100;  // 90 shortcuts and 10 files

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The floor: each run's record opened, read whole and closed, as found by one listing.
size_t ReadRecordsOnly(const std::wstring& quarantine) {
    size_t bytes = 0;
    std::string buffer;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((quarantine + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if (found.cFileName[0] == L'.') continue;
        const HANDLE file = CreateFileW((quarantine + L"\\" + found.cFileName + L"\\record.txt").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        buffer.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
        bytes += got;
        CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return bytes;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::wstring scratch = testing::MakeScratchFolder(L"quarantine-bench");
    const std::string quarantine = Narrow(scratch) + "\\quarantine";
    // The Linux side of the scratch folder: Wine's Z: drive is the Linux root.
    // Written by the shell: through Wine the files would take longer than the list.
    const std::string script = R"sh(set -e
q=$1; r=0
line() { printf '2026-12-17 23:21:19\t'; printf "$@"; printf '\r\n'; }
while [ $r -lt 1000 ]; do
  d="$q/2026-01-01 00-00-$(printf %02d $((r % 60))) E ($((r + 2)))"
  mkdir -p "$d"
  {
    printf 'header\r\n\r\n'
    line 'том\tE:\\\tсерийный номер 1234-ABCD\tметка STICK'
    i=0; while [ $i -lt 90 ]; do line 'ярлык\tE:\\link %d.lnk\tshortcuts.bin\tсмещение %d\tдлина 100' $i $((i * 100)); i=$((i + 1)); done
    i=1; while [ $i -le 10 ]; do
      line 'файл\tE:\\hid\\x%d.vbs\tpayload-%d.bin\tярлык E:\\link 1.lnk\tдлина 10' $i $i
      printf 'payload 0\n' > "$d/payload-$i.bin"; i=$((i + 1))
    done
  } > "$d/record.txt"
  head -c 9000 /dev/zero > "$d/shortcuts.bin"
  r=$((r + 1))
done
)sh";
    testing::WriteFileBytes(scratch + L"\\make.sh", script);
    std::string unixScratch = Narrow(scratch).substr(2);
    std::replace(unixScratch.begin(), unixScratch.end(), '\\', '/');
    testing::RunUnixCommand("sh '" + unixScratch + "/make.sh' '" + unixScratch + "/quarantine'");

    zorvel::quarantine::Win32Quarantine service(quarantine);
    const std::wstring wide = L"\\\\?\\" + Widen(quarantine);
    std::vector<double> floor;
    std::vector<double> list;
    size_t items = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        const size_t bytes = ReadRecordsOnly(wide);
        floor.push_back(Seconds(start, Clock::now()));
        start = Clock::now();
        const auto listing = service.List();
        list.push_back(Seconds(start, Clock::now()));
        items = listing.items.size();
        if (round == 0)
            std::printf("%d runs, %zu items listed, %zu problems, %zu record bytes\n", kRuns, items,
                        listing.problems.size(), bytes);
    }
    const double f = Median(floor);
    const double l = Median(list);
    std::printf("reading the records alone: %.3f s\nthe quarantine's list:     %.3f s (%.2f times)\n", f, l, l / f);
    return items == static_cast<size_t>(kRuns * kItemsPerRun) ? 0 : 1;
}
