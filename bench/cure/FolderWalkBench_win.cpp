// The walk over a stick's folders for the worm's shortcuts, on a stick of 100,000 files in 10,000
// folders with 1,000 shortcuts, against a bare FindFirstFileW walk of the same tree (and that walk
// reading each shortcut too). The shortcuts run the root's script, so every one is the worm's: the
// walk lists each folder through a checked handle and reads and judges each shortcut. Then a
// clean stick of the same tree, recovered with the cure: the number of folders it lists (none).
//   tools/wine-session tools/wine-run build/windows/bench/cure/folder_walk_bench.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "cure/Cure.h"
#include "cure/FolderShortcuts.h"
#include "drive/DrivePath.h"
#include "drive/FolderMoves_win.h"
#include "drive/RootFolder_win.h"
#include "drivewatch/Recovery.h"
#include "quarantine/QuarantineFolder_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/ShellLinkFile_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel {
namespace {

constexpr int kTopFolders = 100;
constexpr int kFoldersEach = 99;    // below each top folder: 100 × (1 + 99) = 10,000 folders
constexpr int kFilesEach = 10;      // in every folder: 100,000 files
constexpr int kShortcutEvery = 10;  // one folder in ten holds a shortcut: 1,000

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::vector<std::string> TopFolders(char letter) {
    std::vector<std::string> top;
    for (int t = 0; t < kTopFolders; ++t) top.push_back(std::string(1, letter) + ":\\d" + std::to_string(t));
    return top;
}

// The tree is made on the Linux side (Wine checks every new name against the folder's), with one
// real shortcut copied into every tenth folder.
void MakeTree(char letter, const std::string& linkBytes) {
    const std::string unix = testing::UnixFolderOfDrive(letter);
    testing::RunUnixCommand("find '" + unix + "' -mindepth 1 -delete");
    testing::WriteFileBytes(testing::LongPath(std::string(1, letter) + ":\\model.lnk"), linkBytes);
    testing::RunUnixCommand(
        "cd '" + unix + "' && for t in $(seq 0 " + std::to_string(kTopFolders - 1) + "); do mkdir d$t && (cd d$t && touch " +
        "$(seq -f f%g.dat 1 " + std::to_string(kFilesEach) + ") && for s in $(seq 1 " + std::to_string(kFoldersEach) +
        "); do mkdir s$s && (cd s$s && touch $(seq -f f%g.dat 1 " + std::to_string(kFilesEach) + ")); done); done && " +
        "n=0; for d in d* d*/s*; do n=$((n+1)); [ $((n % " + std::to_string(kShortcutEvery) +
        ")) -eq 0 ] && cp model.lnk $d/report.docx.lnk; done; rm model.lnk");
}

// The least a walk of the tree takes: FindFirstFileW folder by folder, skipping links; with
// `readShortcuts`, each shortcut opened and read too.
size_t BareWalk(const std::vector<std::string>& top, bool readShortcuts) {
    size_t entries = 0;
    std::vector<std::wstring> toList;
    for (const std::string& folder : top) toList.push_back(L"\\\\?\\" + Widen(folder));
    std::vector<char> buffer(4096);
    while (!toList.empty()) {
        const std::wstring folder = toList.back();
        toList.pop_back();
        WIN32_FIND_DATAW data;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            ++entries;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                toList.push_back(folder + L"\\" + name);
            } else if (readShortcuts && name.ends_with(L".lnk")) {
                const HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr);
                DWORD read = 0;
                if (file != INVALID_HANDLE_VALUE) {
                    ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
                    CloseHandle(file);
                }
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    return entries;
}

// The drive's folders as the cure lists them, counted.
class CountedMoves final : public drive::FolderMoves {
public:
    size_t listed = 0;
    void Forget() override { moves_.Forget(); }
    std::optional<std::vector<drive::RootEntry>> List(const std::string& folder) override {
        ++listed;
        return moves_.List(folder);
    }
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        return moves_.ReadHead(path, maxBytes);
    }
    drive::MoveResult MoveToRoot(const std::string& from, const std::string& to) override { return moves_.MoveToRoot(from, to); }
    drive::MoveResult MoveBack(const std::string& from, const std::string& to) override { return moves_.MoveBack(from, to); }

private:
    drive::Win32FolderMoves moves_;
};

class NoDrive final : public cure::DriveFiles {
public:
    std::optional<cure::DriveItem> Look(const std::string&) override { return std::nullopt; }
};

class QuietHost final : public drivewatch::RecoveryHost {
public:
    void AppendFilesList(const std::string&) override {}
    void HidePrompt() override {}
    void ShowMessage(const std::string&) override {}
    void BeginFilesListUpdate() override {}
    void EndFilesListUpdate() override {}
};

int Run(int rounds) {
    const char letter = testing::TestDrive(0);
    const std::string root = std::string(1, letter) + ":\\";
    testing::EmptyDrive(letter);
    const std::string link = testing::MakeShellLink({"C:\\windows\\system32\\wscript.exe", "//e:VBScript //b E:\\kernel32.dll"},
                                                    root + "model.lnk");
    MakeTree(letter, link);
    const std::vector<std::string> top = TopFolders(letter);
    const std::set<std::string> judged = {drive::FoldName(root + "kernel32.dll")};

    std::printf("tree: %zu entries in %d folders below the root\n", BareWalk(top, false),
                kTopFolders * (1 + kFoldersEach));
    std::vector<double> bare, bareRead, walk;
    size_t worms = 0;
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(Seconds([&] { BareWalk(top, false); }));
        bareRead.push_back(Seconds([&] { BareWalk(top, true); }));
        walk.push_back(Seconds([&] {
            drive::Win32FolderMoves moves;
            NoDrive files;
            worms = cure::FindWormShortcutsInFolders(letter, top, judged, moves, files, nullptr, nullptr).worms.size();
        }));
    }
    std::printf("the worm's shortcuts found: %zu\n", worms);
    std::printf("bare FindFirstFileW walk:                %.3f s\n", Median(bare));
    std::printf("bare walk reading each shortcut:         %.3f s\n", Median(bareRead));
    std::printf("the cure's walk (checked, read, judged): %.3f s\n", Median(walk));
    std::printf("ratio to the bare walk: %.2f; to the bare walk reading the shortcuts: %.2f\n",
                Median(walk) / Median(bare), Median(walk) / Median(bareRead));

    // A clean stick of the same tree (nothing hidden, the shortcuts the user's): no folder is listed.
    const std::string quarantine = std::string(1, testing::TestDrive(1)) + ":\\quarantine";
    testing::EmptyDrive(testing::TestDrive(1));
    quarantine::QuarantineFolder store(quarantine);
    CountedMoves moves;
    cure::Cure cure(store, [](const std::string&) {}, {}, nullptr, nullptr, &moves);
    drivewatch::DriveWatchState state;
    state.currentDrive = std::string(1, letter);
    drive::Win32RootFolder rootFolder;
    QuietHost host;
    drivewatch::Button1Click(state, rootFolder, host, &cure);
    std::printf("clean stick of the same tree: %zu folders listed by the cure\n", moves.listed);
    testing::EmptyDrive(letter);
    testing::EmptyDrive(testing::TestDrive(1));
    return 0;
}

}  // namespace
}  // namespace zorvel

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    return zorvel::Run(rounds);
}
