// The whole program under Wine, driven from outside as the system and a user would, on what a user
// waits for:
// - recovery: from the arrival notice of a 10,000-entry root (Automatic mode, main window shown)
//   to the report box, against the bare loop doing the same file work on the same root;
// - start-up: from starting zorvel.exe to its main window shown, with a 100,000-item Files list
//   and with none, and the working set of each once it is idle; also the shutdown that saves the list back.
//   What the list adds to the start (the start with it less the start without) is set against its
//   floor: this process reading window.ini's bytes, and a bare list box taking the same lines,
//   ready made, with its redrawing off;
// - the end of the session: from WM_ENDSESSION(TRUE) to the process gone, with a 100,000-item Files list
//   and with none, against a bare program with the same windows and tray icon (bare_program.exe).
// - the watch: the program's CPU time over the two minutes after a recovery, while it watches the
//   drive for the virus coming back and nothing happens, against a copy that recovered nothing
//   (idle) over the same time; for a stick of 200 entries and for the 10,000-entry root.
// - the quarantine: from the tray menu's "карантин" chosen to the quarantine window shown with its
//   list of 1,000 runs holding 100,000 items (and to its first paint), the first opening in a
//   fresh process, against reading just those runs' record.txt files from this process; and the
//   same opening on an empty quarantine, what the window costs by itself; at least 7 runs.
// - against: start-up to the main window shown, no Files list, of this zorvel.exe against another
//   build of it (the last release, say), the two started in turns, watched every millisecond.
//   tools/wine-session tools/wine-run build/windows/bench/app/program_bench.exe build/windows/zorvel.exe [runs] [parts] [other zorvel.exe]
//   parts: any of "recovery", "startup", "session", "watch", "quarantine", "against" joined by commas
//   (all but "watch" and "against" by default: "watch" takes five minutes a run, "against" needs the
//   other zorvel.exe).
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/LargeQuarantine_win.h"
#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/InfectedRoot_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kRootEntries = 10000;
constexpr int kListItems = 100000;
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double SecondsOf(void (*work)(char), char letter) {
    const auto start = Clock::now();
    work(letter);
    return Seconds(Clock::now() - start).count();
}

// Whether a message box of the program is up: one cheap look, so that the watching costs the
// program's file work (whose every call goes through the same Wine server) next to nothing.
bool BoxShown(const ProgramDriver& program) {
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner == program.ProcessId() && IsWindowVisible(box)) return true;
    }
    return false;
}

// The infected root's shortcuts as real shell links, all naming the virus's script in the root,
// which the program takes off the drive; or, without it, empty shortcut files.
struct VirusLinks {
    bool on = false;
    std::string linkBytes;  // one real link, copied over every shortcut file

    static constexpr char kScript[] = "helper.vbs";

    void Put(const InfectedRoot& root) const {
        if (!on) return;
        const std::string drive = UnixFolderOfDrive(root.letter);
        WriteFileBytes(Widen(std::string(1, root.letter) + ":\\" + kScript), "WScript.Echo 1");
        SetFileAttributesW(Widen(std::string(1, root.letter) + ":\\" + kScript).c_str(),
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        const char* session = std::getenv("ZORVEL_TEST_SESSION");
        if (!session) throw Exception("run the benchmark through tools/wine-session");
        const std::string templatePath = std::string(session) + "/bench-link.bin";
        WriteFileBytes(WinePathOfUnixPath(templatePath), linkBytes);
        RunUnixCommand("cd '" + drive + "' && tee link*.lnk < '" + templatePath + "' > /dev/null");
    }
    // What the report says for the root.
    std::string Report(const InfectedRoot& root) const {
        const std::string quarantined = on ? "\r\nПомещено в карантин файлов вируса: 1" : "";
        return std::to_string(root.Survivors()) + kFoundAndRestored + quarantined;
    }
    // The bare loop knows nothing of the script: it is taken away before the root is checked.
    void AfterBareLoop(const InfectedRoot& root) const {
        if (on) DeleteFileW(Widen(std::string(1, root.letter) + ":\\" + kScript).c_str());
    }
};

// One recovery through the program: arrival notice sent, report box seen (looked for every 10 ms).
double ProgramRecovery(const std::wstring& exe, const InfectedRoot& root, const VirusLinks& links) {
    ProgramDriver program(exe, MakeScratchFolder(L"bench-recovery"));
    program.SetAutomaticMode(true);
    const auto start = Clock::now();
    auto answer = program.Arrive(root.letter);
    if (!ProgramDriver::WaitUntil([&] { return BoxShown(program); }, 600s, 10ms)) {
        throw Exception("no report box within ten minutes");
    }
    const double seconds = Seconds(Clock::now() - start).count();
    const auto box = program.WaitForMessageBox();
    const std::string expected = links.Report(root);
    if (!box || box->text != expected) throw Exception("the report said \"" + (box ? box->text : "") + "\"");
    ProgramDriver::CloseMessageBox(*box);
    answer.get();
    root.VerifyRestored();
    return seconds;
}

// The Files list's line of item i, as the list shows it.
std::string FilesListLine(int i) {
    char line[64];
    std::snprintf(line, sizeof line, "E:\\Папка %05d\\file%05d.dat", i % 997, i);
    return line;
}

// window.ini is Windows-1251: the source's UTF-8 letters are written as the file holds them.
std::string FilesListIni(int items) {
    std::string text = "[tools]\r\ncheck=0\r\n[files]\r\n";
    text.reserve(static_cast<size_t>(items) * 40);
    for (int i = 1; i <= items; ++i) {
        const std::wstring wide = Widen(FilesListLine(i));
        std::string line(wide.size() * 2, '\0');
        line.resize(static_cast<size_t>(WideCharToMultiByte(1251, 0, wide.c_str(), static_cast<int>(wide.size()),
                                                            line.data(), static_cast<int>(line.size()), nullptr,
                                                            nullptr)));
        text += "file" + std::to_string(i) + "=" + line + "\r\n";
    }
    return text;
}

// The least a start-up can spend on the list: window.ini's bytes read, and a bare list box of the
// program's kind and size taking the lines, made beforehand, with its redrawing off.
double StartUpListFloor(const std::string& ini, int items) {
    const std::wstring path = MakeScratchFolder(L"bench-startup-floor") + L"\\window.ini";
    WriteFileBytes(path, ini);
    std::vector<std::wstring> lines;
    lines.reserve(static_cast<size_t>(items));
    size_t bytes = 0;
    for (int i = 1; i <= items; ++i) {
        lines.push_back(Widen(FilesListLine(i)));
        bytes += (lines.back().size() + 1) * sizeof(wchar_t);
    }
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 565, 284, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    const HWND list = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"LISTBOX", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 112, 32, 209,
        240, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window || !list) throw Exception("cannot make the floor's list box");
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

    const auto start = Clock::now();
    if (ReadFileBytes(path).size() != ini.size()) throw Exception("the floor did not read window.ini whole");
    SendMessageW(list, LB_INITSTORAGE, lines.size(), bytes);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& line : lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    const double seconds = Seconds(Clock::now() - start).count();
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) != items) throw Exception("the floor's list box did not take every line");
    DestroyWindow(window);
    return seconds;
}

struct StartUp {
    double seconds = 0;
    double workingSetMb = 0;
    double shutdownSeconds = 0;
};

// Start-up to the main window shown, the working set once idle, then the shutdown that saves the
// list back.
StartUp ProgramStartUp(const std::wstring& exe, const std::string& ini) {
    const std::wstring folder = MakeScratchFolder(L"bench-startup");
    WriteFileBytes(folder + L"\\window.ini", ini);
    ProgramDriver program(exe, folder);
    StartUp result;
    result.seconds = program.StartUpTime().count();
    Sleep(1000);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(program.ProcessHandle(), &memory, sizeof memory)) {
        throw Exception("cannot read the program's working set");
    }
    result.workingSetMb = static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0);
    const auto start = Clock::now();
    // A quit message ends the message loop, and the shutdown saves the list.
    PostThreadMessageW(GetWindowThreadProcessId(program.MainWindow(), nullptr), WM_QUIT, 0, 0);
    if (!program.WaitForExit(120s)) throw Exception("the program did not end on a quit message");
    result.shutdownSeconds = Seconds(Clock::now() - start).count();
    if (ReadFileBytes(program.SettingsPath()).size() < ini.size() / 2) throw Exception("the Files list was not saved");
    return result;
}

// From the end-of-session notice to the process gone; the notice is sent as the system sends it,
// and its answer never comes.
double EndOfSession(const std::wstring& exe, const std::string& ini) {
    const std::wstring folder = MakeScratchFolder(L"bench-session");
    if (!ini.empty()) WriteFileBytes(folder + L"\\window.ini", ini);
    ProgramDriver program(exe, folder);
    // Idle first: under Wine without a window manager, hiding the application window at the first
    // activation holds the program's thread two seconds, and that is start-up, not the end.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(program.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    Sleep(500);
    const auto start = Clock::now();
    auto answer = program.SendAsync(program.MainWindow(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    if (!program.WaitForExit(120s)) throw Exception("the program did not end at the end of the session");
    const double seconds = Seconds(Clock::now() - start).count();
    answer.get();
    if (ReadFileBytes(program.SettingsPath()).size() < ini.size() / 2) throw Exception("the Files list was not saved");
    return seconds;
}

// bare_program.exe, built beside this benchmark.
std::wstring BareProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\')) + L"\\bare_program.exe";
}

void RunEndOfSession(const std::wstring& exe, int runs) {
    std::printf("End of the session: WM_ENDSESSION(TRUE) to the process gone, %d runs\n", runs);
    const std::string longIni = FilesListIni(kListItems);
    std::vector<double> longTimes, emptyTimes, bareTimes;
    for (int run = 0; run < runs; ++run) {
        bareTimes.push_back(EndOfSession(BareProgram(), ""));
        emptyTimes.push_back(EndOfSession(exe, ""));
        longTimes.push_back(EndOfSession(exe, longIni));
        std::printf("  run %d: %.3f s with %d items, %.3f s empty, bare program %.3f s\n", run + 1, longTimes.back(),
                    kListItems, emptyTimes.back(), bareTimes.back());
    }
    const double bare = Median(bareTimes);
    std::printf("  median: %.3f s with %d items, %.3f s empty, bare program %.3f s; ratios %.2f / %.2f "
                "(goal <= 1 s with %d items, or <= 1.2 times the bare program)\n",
                Median(longTimes), kListItems, Median(emptyTimes), bare, Median(longTimes) / bare,
                Median(emptyTimes) / bare, kListItems);
}

// The program's CPU time, user and kernel, in seconds, as Linux counts it for the Wine process
// (Wine gives no times of another process): read from /proc by a command the shell runs.
double CpuSeconds() {
    const char* session = std::getenv("ZORVEL_TEST_SESSION");
    if (!session) throw Exception("run the benchmark through tools/wine-session");
    const std::string out = std::string(session) + "/watch-cpu.txt";
    RunUnixCommand("for p in $(pgrep -f '[b]ench-watch.*zorvel'); do awk '{print $14 + $15}' /proc/$p/stat; done > '" +
                   out + "'");
    std::string unixPath = "Z:" + out;
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    const std::string ticks = ReadFileBytes(Widen(unixPath));
    if (ticks.empty()) throw Exception("the program's process was not found");
    return std::stod(ticks) / 100.0;
}

// The CPU time a copy of the program spends over the watch's two minutes: after a recovery of
// `root` when `recover`, else from a start-up that touched no drive.
double CpuOverTheWatch(const std::wstring& exe, const InfectedRoot& root, bool recover) {
    ProgramDriver program(exe, MakeScratchFolder(L"bench-watch"));
    program.SetAutomaticMode(true);
    if (recover) {
        auto answer = program.Arrive(root.letter);
        const auto box = program.WaitForMessageBox(600s);
        if (!box) throw Exception("no report box within ten minutes");
        ProgramDriver::CloseMessageBox(*box);
        answer.get();
    }
    const double before = CpuSeconds();
    Sleep(121'000);
    if (!program.OpenMessageBoxes().empty()) throw Exception("the watch saw the virus on a drive that did not change");
    return CpuSeconds() - before;
}

void RunWatch(const std::wstring& exe, int runs) {
    for (const int entries : {200, kRootEntries}) {
        const InfectedRoot root{TestDrive(0), entries};
        std::printf("Watch: CPU time over two minutes after a recovery of %d entries in %c:\\ with nothing happening, "
                    "against an idle copy, %d runs\n",
                    entries, root.letter, runs);
        std::vector<double> watching, idle;
        for (int run = 0; run < runs; ++run) {
            root.Fill();
            watching.push_back(CpuOverTheWatch(exe, root, true));
            idle.push_back(CpuOverTheWatch(exe, root, false));
            std::printf("  run %d: watching %.3f s, idle %.3f s of CPU\n", run + 1, watching.back(), idle.back());
        }
        std::printf("  median: watching %.3f s, idle %.3f s, %.3f s more over two minutes\n", Median(watching),
                    Median(idle), Median(watching) - Median(idle));
        root.Clear();
    }
}

void RunRecovery(const std::wstring& exe, int runs, const VirusLinks& links);
void RunStartUp(const std::wstring& exe, int runs);
void RunStartUpAgainst(const std::wstring& exe, const std::wstring& other, int runs);
void RunQuarantine(const std::wstring& exe, int runs);

int Run(const std::wstring& exe, int runs, const std::string& parts, const std::wstring& other) {
    const auto wanted = [&](const char* part) { return parts.find(part) != std::string::npos; };
    if (wanted("session")) RunEndOfSession(exe, runs);
    if (wanted("recovery")) {
        RunRecovery(exe, runs, VirusLinks{});
        const std::wstring linkPath = MakeScratchFolder(L"bench-link") + L"\\virus.lnk";
        VirusLinks links{true, MakeShellLink({"C:\\windows\\system32\\cmd.exe",
                                              std::string("/c start ") + VirusLinks::kScript + " & exit"},
                                             Narrow(linkPath))};
        RunRecovery(exe, runs, links);
    }
    if (wanted("startup")) RunStartUp(exe, runs);
    if (wanted("watch")) RunWatch(exe, runs);
    if (wanted("quarantine")) RunQuarantine(exe, std::max(runs, 7));
    if (wanted("against")) {
        if (other.empty()) throw Exception("\"against\" needs the other zorvel.exe");
        RunStartUpAgainst(exe, other, runs);
    }
    return 0;
}

void RunRecovery(const std::wstring& exe, int runs, const VirusLinks& links) {
    const InfectedRoot root{TestDrive(0), kRootEntries};
    std::printf("Recovery: %d entries in %c:\\ (%d shortcuts%s, the rest hidden+system), Automatic mode, %d runs\n",
                root.entries, root.letter, root.Shortcuts(),
                links.on ? " that are real shell links naming the virus's script" : "", runs);
    root.Fill();
    links.Put(root);
    std::vector<double> program, bare;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Every other run the bare loop goes first, so neither always finds the warmer caches.
        for (const bool programTurn : {run % 2 == 0, run % 2 != 0}) {
            if (programTurn) {
                program.push_back(ProgramRecovery(exe, root, links));
            } else {
                bare.push_back(SecondsOf(BareRecovery, root.letter));
                links.AfterBareLoop(root);
                root.VerifyRestored();
            }
            root.Refill();
            links.Put(root);
        }
        ratios.push_back(program.back() / bare.back());
        std::printf("  run %d: program %.3f s, bare loop %.3f s, ratio %.2f\n", run + 1, program.back(), bare.back(),
                    ratios.back());
    }
    std::printf("  median: program %.3f s, bare loop %.3f s, ratio %.2f; median of the runs' ratios %.2f "
                "(goal <= 1.25)\n",
                Median(program), Median(bare), Median(program) / Median(bare), Median(ratios));
    root.Clear();
}

void RunStartUp(const std::wstring& exe, int runs) {
    std::printf("Start-up: main window shown, %d-item Files list against an empty one, %d runs\n", kListItems, runs);
    const std::string longIni = FilesListIni(kListItems);
    const std::string emptyIni = FilesListIni(0);
    std::vector<double> longTimes, emptyTimes, longMb, emptyMb, longEnd, emptyEnd, floors, listRatios;
    for (int run = 0; run < runs; ++run) {
        const StartUp empty = ProgramStartUp(exe, emptyIni);
        const StartUp full = ProgramStartUp(exe, longIni);
        floors.push_back(StartUpListFloor(longIni, kListItems));
        listRatios.push_back((full.seconds - empty.seconds) / floors.back());
        emptyTimes.push_back(empty.seconds);
        longTimes.push_back(full.seconds);
        emptyMb.push_back(empty.workingSetMb);
        longMb.push_back(full.workingSetMb);
        emptyEnd.push_back(empty.shutdownSeconds);
        longEnd.push_back(full.shutdownSeconds);
        std::printf("  run %d: start %.3f s / %.3f s, the list's floor %.3f s, list cost ratio %.2f; working set %.1f "
                    "/ %.1f MB, shutdown %.3f / %.3f s\n",
                    run + 1, full.seconds, empty.seconds, floors.back(), listRatios.back(), full.workingSetMb,
                    empty.workingSetMb, full.shutdownSeconds, empty.shutdownSeconds);
    }
    std::printf("  median list cost: %.3f s (the start with the list less the start without), its floor %.3f s; "
                "median of the runs' ratios %.2f (goal <= 1.25)\n",
                Median(longTimes) - Median(emptyTimes), Median(floors), Median(listRatios));
    std::printf("  median start-up: %.3f s with %d items, %.3f s empty, ratio %.2f (goal <= 1.50)\n",
                Median(longTimes), kListItems, Median(emptyTimes), Median(longTimes) / Median(emptyTimes));
    std::printf("  median working set: %.1f MB with %d items, %.1f MB empty, %.1f MB above (goal <= 12)\n",
                Median(longMb), kListItems, Median(emptyMb), Median(longMb) - Median(emptyMb));
    std::printf("  median shutdown (saving the list): %.3f s with %d items, %.3f s empty\n", Median(longEnd),
                kListItems, Median(emptyEnd));
}

// From starting a copy of `exe` (in a fresh folder, no window.ini) to its main window visible,
// looked at every millisecond: a few milliseconds are what is being measured. The copy is ended.
double StartUpToMainWindow(const std::wstring& exe) {
    const std::wstring copy = MakeScratchFolder(L"bench-against") + L"\\zorvel.exe";
    if (!CopyFileW(exe.c_str(), copy.c_str(), FALSE)) throw Exception("cannot copy " + Narrow(exe));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + copy + L"\"";
    const auto start = Clock::now();
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        throw Exception("cannot start " + Narrow(copy));
    }
    HWND main = nullptr;
    const auto shown = [&] {
        for (HWND window = FindWindowW(L"Trux", nullptr); window; window = FindWindowExW(nullptr, window, L"Trux", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process.dwProcessId && IsWindowVisible(window)) main = window;
        }
        return main != nullptr;
    };
    bool seen = shown();
    while (!seen && Clock::now() - start < 60s && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT)
        seen = shown();
    const double seconds = Seconds(Clock::now() - start).count();
    // Ended the way it ends, tray icon and all (a killed copy's icon holds up the next start), once
    // it is idle: a quit message during its first activation is lost.
    if (main) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
        Sleep(500);
        PostThreadMessageW(GetWindowThreadProcessId(main, nullptr), WM_QUIT, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!seen) throw Exception("the main window of " + Narrow(exe) + " did not show");
    return seconds;
}

void RunStartUpAgainst(const std::wstring& exe, const std::wstring& other, int runs) {
    std::printf("Start-up against %s: main window shown, no Files list, %d runs each, in turns\n", Narrow(other).c_str(),
                runs);
    std::vector<double> mine, theirs, differences;
    for (int run = 0; run < runs; ++run) {
        // Every other run the other build goes first, so neither always finds the warmer caches.
        for (const bool mineTurn : {run % 2 == 0, run % 2 != 0})
            (mineTurn ? mine : theirs).push_back(StartUpToMainWindow(mineTurn ? exe : other));
        differences.push_back(mine.back() - theirs.back());
        std::printf("  run %d: this %.1f ms, the other %.1f ms\n", run + 1, mine.back() * 1000, theirs.back() * 1000);
        std::fflush(stdout);
    }
    std::printf("  median: this %.1f ms, the other %.1f ms; median of the runs' differences %+.1f ms\n",
                Median(mine) * 1000, Median(theirs) * 1000, Median(differences) * 1000);
}

struct QuarantineOpening {
    double shown = 0;    // the window visible, its list reporting every item
    double painted = 0;  // and nothing of the window or its list left to paint
};

// The quarantine window of `program` once it is visible with `items` in its list; null until then.
// The count is asked with a short timeout: while the program's thread is busy the answer waits.
HWND QuarantineListShown(const ProgramDriver& program, int items) {
    const HWND form = program.FindTopLevel(L"TQuarantineForm");
    if (!form || !IsWindowVisible(form)) return nullptr;
    const HWND list = FindWindowExW(form, nullptr, WC_LISTVIEWW, nullptr);
    DWORD_PTR count = 0;
    if (!list || !SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 100, &count)) return nullptr;
    return count == static_cast<DWORD_PTR>(items) ? form : nullptr;
}

bool WaitsForPaint(HWND window) {
    RECT update{};
    return GetUpdateRect(window, &update, FALSE) != FALSE;
}

// A fresh copy of the program beside the large quarantine (or none), started and idle; then the
// tray menu's "карантин" chosen, timed from the menu's keystrokes posted.
QuarantineOpening ProgramOpensQuarantine(const std::wstring& exe, bool large) {
    const std::wstring folder = MakeScratchFolder(L"bench-quarantine");
    if (large) bench::WriteLargeQuarantine(folder + L"\\quarantine");
    const int items = large ? bench::kLargeQuarantineItems : 0;
    QuarantineOpening opening;
    {
        ProgramDriver program(exe, folder);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(program.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
        Sleep(500);
        auto menuDone = program.SendAsync(program.TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_RBUTTONUP);
        const HWND menu = program.WaitForPopupMenu();
        if (!menu) throw Exception("the tray menu did not open");
        const auto start = Clock::now();
        program.ChoosePopupItem(menu, 1);  // "карантин", after "инрформация"
        HWND form = nullptr;
        if (!ProgramDriver::WaitUntil([&] { return (form = QuarantineListShown(program, items)) != nullptr; }, 600s,
                                      2ms))
            throw Exception("the quarantine window did not show its " + std::to_string(items) +
                            " items within ten minutes");
        opening.shown = Seconds(Clock::now() - start).count();
        const HWND list = FindWindowExW(form, nullptr, WC_LISTVIEWW, nullptr);
        if (!ProgramDriver::WaitUntil([&] { return !WaitsForPaint(form) && !WaitsForPaint(list); }, 60s, 2ms))
            throw Exception("the quarantine window was still not painted a minute after it showed");
        opening.painted = Seconds(Clock::now() - start).count();
        menuDone.get();
    }
    bench::RemoveFolderTree(folder);
    return opening;
}

// The floor: a quarantine written the same way just before, its records read by this process.
double FloorReadsRecords() {
    const std::wstring folder = MakeScratchFolder(L"bench-quarantine-floor") + L"\\quarantine";
    bench::WriteLargeQuarantine(folder);
    const auto start = Clock::now();
    const bench::RecordsRead read = bench::ReadRecordsOnly(L"\\\\?\\" + folder);
    const double seconds = Seconds(Clock::now() - start).count();
    if (read.records != bench::kLargeQuarantineRuns)
        throw Exception("the floor read " + std::to_string(read.records) + " records");
    bench::RemoveFolderTree(folder.substr(0, folder.find_last_of(L'\\')));
    return seconds;
}

void RunQuarantine(const std::wstring& exe, int runs) {
    std::printf("Quarantine: the tray menu's command to the window shown with %d items of %d runs (first opening, "
                "fresh process), against reading the runs' records, %d runs\n",
                bench::kLargeQuarantineItems, bench::kLargeQuarantineRuns, runs);
    std::vector<double> shown, painted, floor, ratios, empty;
    for (int run = 0; run < runs; ++run) {
        // Every other run the floor goes first, so neither always finds the warmer caches.
        for (const bool programTurn : {run % 2 == 0, run % 2 != 0}) {
            if (programTurn) {
                const QuarantineOpening opening = ProgramOpensQuarantine(exe, true);
                shown.push_back(opening.shown);
                painted.push_back(opening.painted);
            } else {
                floor.push_back(FloorReadsRecords());
            }
        }
        // What the window costs whatever the quarantine holds.
        empty.push_back(ProgramOpensQuarantine(exe, false).shown);
        ratios.push_back(shown.back() / floor.back());
        std::printf("  run %d: program %.3f s (painted %.3f s), records alone %.3f s, ratio %.2f; "
                    "empty quarantine %.3f s\n",
                    run + 1, shown.back(), painted.back(), floor.back(), ratios.back(), empty.back());
    }
    std::printf("  median: program %.3f s (painted %.3f s), records alone %.3f s; median of the runs' ratios %.2f "
                "(goal <= 1.5); empty quarantine %.3f s\n",
                Median(shown), Median(painted), Median(floor), Median(ratios), Median(empty));
}

}  // namespace
}  // namespace zorvel::testing

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <path of zorvel.exe> [runs] [recovery,startup,session,watch,quarantine,against] "
                     "[other zorvel.exe]\n",
                     argv[0]);
        return 2;
    }
    try {
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
        const std::string parts = argc > 3 ? argv[3] : "recovery,startup,session,quarantine";
        const std::wstring other = argc > 4 ? zorvel::testing::WinePathOfUnixPath(argv[4]) : std::wstring();
        return zorvel::testing::Run(zorvel::testing::WinePathOfUnixPath(argv[1]), runs, parts, other);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "program_bench: %s\n", e.what());
        return 1;
    }
}

