// Prints how long window.ini takes to load and save with a long Files list, against the
// platform's own profile functions and against writing and reading the same bytes as one
// flat file (the floor). Run under Wine:
//   tools/wine-session tools/wine-run build/windows/bench/settings/settings_bench.exe [seconds]
// `seconds` (default 60) bounds one run of the platform's functions: their time grows with
// the square of the list, so they are measured at the largest doubling that fits. With 0 they
// are left out, and ours and the floor are measured at 8000 items and at 100,000.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "settings/IniFile.h"
#include "settings/WindowIniFile.h"

namespace {

using namespace zorvel;
using namespace zorvel::settings;
using Clock = std::chrono::steady_clock;

constexpr size_t kLargeList = 100000;
constexpr size_t kPlatformLargest = 8000;  // within a minute under Wine
constexpr int kRepeats = 7;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

std::vector<std::string> Items(size_t count) {
    std::vector<std::string> items;
    items.reserve(count);
    for (size_t i = 1; i <= count; ++i) {
        items.push_back("E:\\Документы " + std::to_string(i % 97) + "\\файл номер " + std::to_string(i) + ".txt");
    }
    return items;
}

struct Timing {
    double save = 0;
    double load = 0;
    double resave = 0;  // over the existing file, one item longer: the save at a normal exit
    double Total() const { return save + load; }
};

Timing PlatformProfile(const std::wstring& path, const std::vector<std::string>& items) {
    DeleteFileW(path.c_str());
    Timing t;
    const auto start = Clock::now();
    WritePrivateProfileStringW(L"tools", L"check", L"1", path.c_str());
    for (size_t i = 0; i < items.size(); ++i) {
        WritePrivateProfileStringW(L"files", (L"file" + std::to_wstring(i + 1)).c_str(), Widen(items[i]).c_str(),
                                   path.c_str());
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    const auto saved = Clock::now();

    wchar_t check[16];
    GetPrivateProfileStringW(L"tools", L"check", L"1", check, 16, path.c_str());
    std::wstring buffer(items.size() * 80 + 65536, L'\0');
    const DWORD length = GetPrivateProfileSectionW(L"files", buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    std::vector<std::string> loaded;
    for (size_t at = 0; at < length;) {
        const size_t end = buffer.find(L'\0', at);
        const size_t eq = buffer.find(L'=', at);
        loaded.push_back(Narrow(std::wstring_view(buffer).substr(eq + 1, end - eq - 1)));
        at = end + 1;
    }
    const auto read = Clock::now();
    if (loaded.size() != items.size()) std::printf("  (the platform's functions loaded %zu of %zu)\n", loaded.size(), items.size());
    t.save = Seconds(start, saved);
    t.load = Seconds(saved, read);
    return t;
}

Timing Ours(const std::wstring& path, const std::vector<std::string>& items) {
    DeleteFileW(path.c_str());
    WindowIniFile file(Narrow(path));
    StoredSettings settings;
    settings.filesList = items;
    Timing t;
    const auto start = Clock::now();
    SaveWindowIni(file, settings);
    const auto saved = Clock::now();
    const StoredSettings loaded = LoadWindowIni(file);
    const auto read = Clock::now();
    settings.filesList.push_back("E:\\ещё один.txt");
    const auto again = Clock::now();
    SaveWindowIni(file, settings);
    const auto resaved = Clock::now();
    if (loaded.filesList != items) std::printf("  (window.ini loaded back different!)\n");
    t.save = Seconds(start, saved);
    t.load = Seconds(saved, read);
    t.resave = Seconds(again, resaved);
    return t;
}

std::string ReadWhole(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    CloseHandle(file);
    return bytes;
}

// The same bytes written and read as one flat file; `flush` adds the flush our save does.
Timing Floor(const std::wstring& path, const std::string& bytes, bool flush) {
    Timing t;
    const auto start = Clock::now();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (flush) FlushFileBuffers(file);
    CloseHandle(file);
    const auto saved = Clock::now();
    const std::string back = ReadWhole(path);
    const auto read = Clock::now();
    if (back.size() != bytes.size()) std::printf("  (the flat file read back short)\n");
    t.save = Seconds(start, saved);
    t.load = Seconds(saved, read);
    return t;
}

// Reading the same file in 128 KB pieces, keeping nothing: what the disk alone costs, cheaper
// than the floor's read, which puts the whole file in fresh memory.
double ReadInPieces(const std::wstring& path) {
    const auto start = Clock::now();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<char> buffer(128 * 1024);
    DWORD got = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got != 0) {
    }
    CloseHandle(file);
    return Seconds(start, Clock::now());
}

// Where the load's time goes: the file read whole, its lines indexed, the Files list's lines made.
struct LoadSteps {
    double read = 0, index = 0, list = 0;
};
LoadSteps LoadStepByStep(const std::wstring& path) {
    LoadSteps steps;
    const auto start = Clock::now();
    std::string bytes;
    WindowIniFile(Narrow(path)).ReadAll(bytes);
    const auto read = Clock::now();
    const TIniFile ini(std::move(bytes));
    const auto indexed = Clock::now();
    TextLines list;
    ini.ReadSectionInOrder("files", list);
    const auto listed = Clock::now();
    steps.read = Seconds(start, read);
    steps.index = Seconds(read, indexed);
    steps.list = Seconds(indexed, listed);
    return steps;
}

// The least any load must do beyond the floor: one string per item, as the Files list needs.
double SplitIntoList(const std::string& bytes) {
    const auto start = Clock::now();
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        list.emplace_back(bytes, at, end - at);
        at = end + 1;
    }
    return Seconds(start, Clock::now());
}

// What touching fresh memory costs here: a long list costs mostly that.
double FreshMemoryMsPerMb() {
    constexpr size_t kSize = 8 << 20;
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        { const std::string block(kSize, 'x'); }
        runs.push_back(Seconds(start, Clock::now()));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2] * 1e3 / 8;
}

// The run of median total: the machine is shared, so single runs stray both ways.
template <class Run>
Timing Median(Run run) {
    std::vector<Timing> runs;
    for (int i = 0; i < kRepeats; ++i) runs.push_back(run());
    std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.Total() < b.Total(); });
    return runs[runs.size() / 2];
}

struct Comparison {
    Timing ours, floor, floorFlushed;
    double split = 0;
    double pieces = 0;
};

template <class Run>
double MedianSeconds(Run run) {
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i) runs.push_back(run());
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

Comparison OursAndFloor(const std::wstring& folder, size_t count) {
    const std::vector<std::string> items = Items(count);
    const std::wstring ini = folder + L"\\window.ini";
    Comparison c;
    c.ours = Median([&] { return Ours(ini, items); });
    const std::string bytes = ReadWhole(ini);
    c.floor = Median([&] { return Floor(folder + L"\\flat.bin", bytes, false); });
    c.floorFlushed = Median([&] { return Floor(folder + L"\\flat.bin", bytes, true); });
    c.split = MedianSeconds([&] { return SplitIntoList(bytes); });
    c.pieces = MedianSeconds([&] { return ReadInPieces(ini); });
    std::vector<LoadSteps> steps;
    for (int i = 0; i < kRepeats; ++i) steps.push_back(LoadStepByStep(ini));
    const auto median = [&](double LoadSteps::*step) {
        std::vector<double> values;
        for (const LoadSteps& s : steps) values.push_back(s.*step);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("%7zu items, %.1f MB: window.ini save %.1f ms + load %.1f ms = %.1f ms (save over it at exit %.1f ms)\n",
                count, bytes.size() / 1e6, c.ours.save * 1e3, c.ours.load * 1e3, c.ours.Total() * 1e3,
                c.ours.resave * 1e3);
    std::printf("%7s flat file floor: write %.1f ms + read %.1f ms = %.1f ms; with a flush %.1f ms\n", "",
                c.floor.save * 1e3, c.floor.load * 1e3, c.floor.Total() * 1e3, c.floorFlushed.Total() * 1e3);
    std::printf("%7s splitting the flat bytes into the list's strings alone: %.1f ms; "
                "reading window.ini in 128 KB pieces, keeping nothing: %.1f ms\n",
                "", c.split * 1e3, c.pieces * 1e3);
    std::printf("%7s the load's steps (medians): file read %.1f ms, lines indexed %.1f ms, the list's lines made %.1f ms\n",
                "", median(&LoadSteps::read) * 1e3, median(&LoadSteps::index) * 1e3, median(&LoadSteps::list) * 1e3);
    std::printf("%7s window.ini / floor: %.2fx; / flushed floor: %.2fx; / flushed floor with the list built: %.2fx\n",
                "", c.ours.Total() / c.floor.Total(), c.ours.Total() / c.floorFlushed.Total(),
                c.ours.Total() / (c.floorFlushed.Total() + c.split));
    return c;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const double budget = argc > 1 ? std::wcstod(argv[1], nullptr) : 60.0;
    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    const std::wstring folder = temp + L"zorvel-settings-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);

    size_t platformSize = kPlatformLargest;
    Timing platform;
    if (budget > 0) {
        std::printf("The platform's profile functions (WritePrivateProfileStringW per key, GetPrivateProfileSectionW), "
                    "each size once, up to %.0f s:\n", budget);
    }
    for (size_t count = 1000; budget > 0; count *= 2) {
        const Timing t = PlatformProfile(folder + L"\\platform.ini", Items(count));
        std::printf("%7zu items: save %.2f s + load %.3f s = %.2f s\n", count, t.save, t.load, t.Total());
        platformSize = count;
        platform = t;
        if (t.Total() * 4 > budget) break;  // the next doubling would take about four times as long
    }

    std::printf("\nwindow.ini through this program's own reader and writer, and the floor (median of %d):\n", kRepeats);
    const Comparison atPlatformSize = OursAndFloor(folder, platformSize);
    OursAndFloor(folder, kLargeList);

    std::printf("\nTouching fresh memory costs %.1f ms per MB on this machine.\n", FreshMemoryMsPerMb());
    if (budget > 0) {
        std::printf("At %zu items: platform %.2f s, window.ini %.1f ms: %.0fx faster\n", platformSize, platform.Total(),
                    atPlatformSize.ours.Total() * 1e3, platform.Total() / atPlatformSize.ours.Total());
    }

    for (const wchar_t* name : {L"\\window.ini", L"\\platform.ini", L"\\flat.bin"}) DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
