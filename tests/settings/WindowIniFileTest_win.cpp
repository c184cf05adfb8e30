// window.ini on a real (Wine) file system: found beside the program from any working
// directory and at any path length, replaced whole or not at all.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

#include "core/Utf16.h"
#include "settings/WindowIniFile.h"

namespace zorvel::settings {
namespace {

using namespace std::string_literals;

std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

std::wstring FolderOfThisProgram() {
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
    return buffer.substr(0, buffer.find_last_of(L'\\') + 1);
}

void RemoveTree(const std::wstring& path) {  // path in the "\\?\" form
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(path.c_str());
    } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
}

void MakeFolders(const std::wstring& path) {  // plain path; every level is created
    for (size_t at = path.find(L'\\', 3); ; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(Extended(path.substr(0, at)).c_str(), nullptr);
        if (at == std::wstring::npos) break;
    }
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
    const HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

std::set<std::wstring> Entries(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Extended(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

struct ProbeRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string report;
};

class WindowIniOnDisk : public testing::Test {
protected:
    void SetUp() override {
        std::wstring temp(MAX_PATH + 1, L'\0');
        temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
        root_ = temp + L"zorvel-settings-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(Extended(root_));
        MakeFolders(root_ + L"\\elsewhere");
        WriteBytes(Decoy(), kDecoy);
    }
    void TearDown() override { RemoveTree(Extended(root_)); }

    std::wstring Decoy() const { return root_ + L"\\elsewhere\\window.ini"; }

    // A folder path of the given least length, its names Cyrillic.
    std::wstring ProgramFolder(size_t leastLength) const {
        std::wstring folder = root_ + L"\\Зорвель тест";
        for (int level = 1; folder.size() < leastLength; ++level) {
            folder += L"\\папка с длинным именем для проверки пути " + std::to_wstring(level);
        }
        MakeFolders(folder);
        return folder;
    }

    // Copies the probe into `folder` and runs it from the working directory "elsewhere".
    ProbeRun RunProbe(const std::wstring& folder, const std::string& entry) const {
        const std::wstring exe = folder + L"\\проба.exe";
        EXPECT_TRUE(CopyFileW(Extended(FolderOfThisProgram() + L"settings_probe.exe").c_str(), Extended(exe).c_str(),
                              FALSE));
        const std::wstring report = root_ + L"\\report.txt";
        std::wstring command = L"\"" + exe + L"\" \"" + report + L"\" \"" + Widen(entry) + L"\"";
        const std::wstring workingDirectory = root_ + L"\\elsewhere";

        // Like Windows without long-path awareness, Wine starts no program named by a path over
        // MAX_PATH; a name relative to the current directory gets there all the same.
        std::wstring ownDirectory(32768, L'\0');
        ownDirectory.resize(GetCurrentDirectoryW(static_cast<DWORD>(ownDirectory.size()), ownDirectory.data()));
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str()));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessW(L".\\проба.exe", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                            workingDirectory.c_str(), &startup, &process);
        SetCurrentDirectoryW(ownDirectory.c_str());
        ProbeRun run;
        EXPECT_TRUE(started) << GetLastError();
        if (!started) return run;
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        run.report = ReadBytes(report).value_or("<no report>");
        return run;
    }

    static constexpr char kDecoy[] = "[tools]\r\ncheck=1\r\n[files]\r\nfile1=decoy\r\n";
    std::wstring root_;
};

TEST_F(WindowIniOnDisk, ProgramFindsTheFileBesideItFromAnotherWorkingDirectory) {
    struct Case {
        size_t leastFolderLength;
        std::optional<std::string> before;  // window.ini beside the program; nullopt: none yet
        std::string loaded;                 // what the probe reports after its path
        std::string after;
    };
    const Case cases[] = {
        {0, "[tools]\r\ncheck=0\r\n[files]\r\nfile1=E:\\\xF1\xF2\xE0\xF0\xFB\xE9.txt\r\n"s,
         "check=0\nitem=E:\\старый.txt\n",
         "[tools]\r\ncheck=0\r\n[files]\r\nfile1=E:\\\xF1\xF2\xE0\xF0\xFB\xE9.txt\r\nfile2=E:\\\xED\xEE\xE2\xFB\xE9.txt\r\n"},
        {300, std::nullopt, "check=1\n", "[tools]\r\ncheck=1\r\n[files]\r\nfile1=E:\\\xED\xEE\xE2\xFB\xE9.txt\r\n"},
        {300, "[files]\r\nfile1=a\r\n"s, "check=1\nitem=a\n",
         "[files]\r\nfile1=a\r\nfile2=E:\\\xED\xEE\xE2\xFB\xE9.txt\r\n[tools]\r\ncheck=1\r\n"},
    };
    for (const Case& c : cases) {
        const std::wstring folder = ProgramFolder(c.leastFolderLength);
        const std::wstring ini = folder + L"\\window.ini";
        if (c.before) WriteBytes(ini, *c.before);

        const ProbeRun run = RunProbe(folder, "E:\\новый.txt");

        EXPECT_EQ(run.exitCode, 0u) << run.report;
        EXPECT_EQ(run.report, "path=" + Narrow(ini) + "\n" + c.loaded);
        EXPECT_EQ(ReadBytes(ini), c.after);
        EXPECT_EQ(ReadBytes(Decoy()), kDecoy);
        EXPECT_EQ(Entries(folder), (std::set<std::wstring>{L"window.ini", L"проба.exe"})) << "a temporary file stayed";
        RemoveTree(Extended(root_ + L"\\Зорвель тест"));
    }
    ASSERT_GT(ProgramFolder(300).size(), 300u);
}

TEST_F(WindowIniOnDisk, RefusedSaveNamesTheFileAndLeavesItWhole) {
    const std::string earlier = "[tools]\r\ncheck=1\r\n[files]\r\nfile1=\xF1\xF2\xE0\xF0\xFB\xE9\r\n";
    for (const size_t leastLength : {size_t{0}, size_t{300}}) {
        const std::wstring folder = ProgramFolder(leastLength);
        const std::wstring ini = folder + L"\\window.ini";
        WriteBytes(ini, earlier);
        // Another program holds the file open without letting it be replaced.
        const HANDLE holder = CreateFileW(Extended(ini).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);

        const ProbeRun run = RunProbe(folder, "E:\\новый.txt");
        CloseHandle(holder);

        EXPECT_EQ(run.exitCode, 3u) << run.report;
        EXPECT_EQ(run.report, "path=" + Narrow(ini) + "\ncheck=1\nitem=старый\nerror=Unable to write to " + Narrow(ini) +
                                  "\n");
        EXPECT_EQ(ReadBytes(ini), earlier);
        EXPECT_EQ(Entries(folder), (std::set<std::wstring>{L"window.ini", L"проба.exe"})) << "a temporary file stayed";
        RemoveTree(Extended(root_ + L"\\Зорвель тест"));
    }
}

TEST_F(WindowIniOnDisk, FolderStandingAsWindowIniGivesDefaultsAndARefusedSave) {
    const std::wstring folder = ProgramFolder(0);
    const std::wstring ini = folder + L"\\window.ini";
    ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));

    const ProbeRun run = RunProbe(folder, "x");

    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(run.report, "path=" + Narrow(ini) + "\ncheck=1\nerror=Unable to write to " + Narrow(ini) + "\n");
    EXPECT_NE(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(Entries(folder), (std::set<std::wstring>{L"window.ini", L"проба.exe"}));
}

TEST_F(WindowIniOnDisk, ReplacedFileKeepsItsHiddenAttribute) {
    const std::wstring ini = ProgramFolder(0) + L"\\window.ini";
    WriteBytes(ini, "[tools]\r\ncheck=1\r\n");
    ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_HIDDEN));

    WindowIniFile file(Narrow(ini));
    ASSERT_TRUE(file.ReplaceAll("[tools]\r\ncheck=0\r\n"));

    EXPECT_EQ(ReadBytes(ini), "[tools]\r\ncheck=0\r\n");
    EXPECT_NE(GetFileAttributesW(ini.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowIniOnDisk, MissingFileReadsAsMissing) {
    std::string bytes = "untouched";
    WindowIniFile file(Narrow(ProgramFolder(0) + L"\\window.ini"));
    EXPECT_EQ(file.ReadAll(bytes), FileRead::frMissing);
    WindowIniFile inAbsentFolder(Narrow(root_ + L"\\absent\\window.ini"));
    EXPECT_EQ(inAbsentFolder.ReadAll(bytes), FileRead::frMissing);
}

}  // namespace
}  // namespace zorvel::settings
