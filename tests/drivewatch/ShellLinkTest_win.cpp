// Shortcuts made by the system's own shell link object, read back by the reader.
// What Wine (as installed here) writes: the ID list (My Computer, a drive item of type 0x23, file
// entries whose long-name block has version and signature zero), link info with the ANSI path
// only, and the strings in UTF-16. It writes no environment block (IShellLinkDataList::AddDataBlock
// is not implemented) and writes a relative path without its flag, which leaves the file
// malformed for any reader; those are tested on byte fixtures in ShellLinkTest.cpp instead.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "drivewatch/ShellLink.h"
#include "tests/support/DriveFolder_win.h"

namespace zorvel::drivewatch {
namespace {

using namespace zorvel::testing;

void Check(HRESULT result, const std::string& what) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
        throw Exception(what + " failed: 0x" + code);
    }
}

// COM for the length of one test.
class ComScope {
public:
    ComScope() { Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx"); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// Holds one interface pointer and releases it.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// What a shortcut is given before it is saved; an empty field is not set.
struct LinkSpec {
    std::string target;
    std::string arguments = {};
    std::string workingDir = {};
};

std::string ReadWholeFile(const std::string& path) {
    const HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw Exception("cannot open " + path);
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Saves the shortcut at linkPath with the system's shell link object and gives the file's bytes.
std::string SaveLink(const LinkSpec& spec, const std::string& linkPath) {
    ComPtr<IShellLinkW> link;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                           reinterpret_cast<void**>(link.Out())),
          "CoCreateInstance(ShellLink)");
    if (!spec.target.empty()) Check(link->SetPath(Widen(spec.target).c_str()), "SetPath");
    if (!spec.arguments.empty()) Check(link->SetArguments(Widen(spec.arguments).c_str()), "SetArguments");
    if (!spec.workingDir.empty())
        Check(link->SetWorkingDirectory(Widen(spec.workingDir).c_str()), "SetWorkingDirectory");
    ComPtr<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out())), "QueryInterface(IPersistFile)");
    Check(file->Save(Widen(linkPath).c_str(), TRUE), "IPersistFile::Save");
    return ReadWholeFile(linkPath);
}

// ASCII letters in lower case: Wine keeps the case of the names on its drive C:, whatever the
// case of the path it was given.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Root(char drive) { return std::string(1, drive) + ":\\"; }

TEST(ShellLinkWine, AFileOnADriveIsNamedByTheIdListAndTheLinkInfo) {
    ComScope com;
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "dir\\file.vbs";
    MakeFolder(Root(drive) + "dir");
    MakeFile(target, 0, "WScript.Echo 1");

    const std::optional<ShellLink> link = ReadShellLink(SaveLink({target}, Root(drive) + "dir.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->idListPath, target);
    EXPECT_EQ(link->linkInfoPath, target);
    EXPECT_EQ(link->arguments, "");
    EXPECT_EQ(link->workingDir, "");
}

TEST(ShellLinkWine, CmdWithItsArgumentsAndWorkingFolder) {
    ComScope com;
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::optional<ShellLink> link = ReadShellLink(
        SaveLink({"C:\\windows\\system32\\cmd.exe", "/c start x.vbs", Root(drive)}, Root(drive) + "x.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(Lower(link->idListPath), "c:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(Lower(link->linkInfoPath), "c:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(link->arguments, "/c start x.vbs");
    EXPECT_EQ(link->workingDir, Root(drive));
}

TEST(ShellLinkWine, CyrillicNamesComeThroughTheIdListAndTheStrings) {
    ComScope com;
    const char drive = TestDrive(1);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "Папка\\файл.vbs";
    MakeFolder(Root(drive) + "Папка");
    MakeFile(target, 0, "WScript.Echo 1");

    const std::optional<ShellLink> link = ReadShellLink(
        SaveLink({target, "/c start \"\" \"Папка\\файл.vbs\"", Root(drive) + "Папка"}, Root(drive) + "Папка.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->idListPath, target);
    EXPECT_EQ(link->arguments, "/c start \"\" \"Папка\\файл.vbs\"");
    EXPECT_EQ(link->workingDir, Root(drive) + "Папка");
    // The link info holds the path in the ANSI code page only: right where that is Windows-1251.
    if (GetACP() == 1251) {
        EXPECT_EQ(link->linkInfoPath, target);
    }
}

TEST(ShellLinkWine, EveryTruncationOfARealLinkIsRefusedOrRead) {
    ComScope com;
    const char drive = TestDrive(0);
    EmptyDrive(drive);
    const std::string target = Root(drive) + "Папка\\файл.vbs";
    MakeFolder(Root(drive) + "Папка");
    MakeFile(target, 0, "x");
    const std::string bytes = SaveLink({target, "/c start x.vbs", Root(drive)}, Root(drive) + "x.lnk");
    size_t readable = 0;
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::optional<ShellLink> link = ReadShellLink(std::string_view(bytes).substr(0, length));
        if (link) {
            ++readable;
            EXPECT_EQ(link->idListPath, target) << length;  // nothing after the strings is cut off
        }
    }
    EXPECT_LE(readable, 1u);  // at most the file without its terminal block
    EXPECT_EQ(ReadShellLink(bytes)->idListPath, target);
}

}  // namespace
}  // namespace zorvel::drivewatch
