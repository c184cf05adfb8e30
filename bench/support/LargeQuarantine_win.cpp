#include "bench/support/LargeQuarantine_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::bench {
namespace {

// $1: the quarantine folder, $2: today ("2026-12-17"). Run r is named "<today> 00-MM-SS E" with
// MM:SS = r seconds, so that every name is a run's name without a same-second suffix.
const char kScript[] = R"sh(set -e
q=$1; day=$2; r=0
line() { printf '2026-12-17 23:21:19\t'; printf "$@"; printf '\r\n'; }
mkdir -p "$q"
while [ $r -lt 1000 ]; do
  d="$q/$day 00-$(printf %02d $((r / 60)))-$(printf %02d $((r % 60))) E"
  mkdir "$d"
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

// "Z:\a\b" -> "/a/b": the benches' scratch folders lie on Wine's view of the Linux root.
std::string UnixPath(const std::wstring& winePath) {
    std::string path = Narrow(winePath);
    if (path.size() < 3 || (path[0] != 'Z' && path[0] != 'z') || path[1] != ':' || path[2] != '\\')
        throw Exception("not a path on Wine's Z: drive: " + path);
    path.erase(0, 2);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.find('\'') != std::string::npos) throw Exception("a quote in the path: " + path);
    return path;
}

std::string Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char day[16];
    std::snprintf(day, sizeof day, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    return day;
}

}  // namespace

void WriteLargeQuarantine(const std::wstring& folder) {
    static const std::wstring script = [] {
        const std::wstring path = testing::MakeScratchFolder(L"large-quarantine") + L"\\make.sh";
        testing::WriteFileBytes(path, kScript);
        return path;
    }();
    testing::RunUnixCommand("sh '" + UnixPath(script) + "' '" + UnixPath(folder) + "' " + Today());
}

void RemoveFolderTree(const std::wstring& folder) { testing::RunUnixCommand("rm -rf '" + UnixPath(folder) + "'"); }

RecordsRead ReadRecordsOnly(const std::wstring& folder) {
    RecordsRead read;
    std::string buffer;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return read;
    do {
        if (found.cFileName[0] == L'.') continue;
        const HANDLE file = CreateFileW((folder + L"\\" + found.cFileName + L"\\record.txt").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        buffer.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            ++read.records;
            read.bytes += got;
        }
        CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return read;
}

}  // namespace zorvel::bench
