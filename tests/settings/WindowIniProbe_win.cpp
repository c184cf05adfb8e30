// A small stand-in for the program: loads window.ini as the program does at start, adds one
// entry and saves it as the program does at exit, writing down what it saw in a report.
//   settings_probe.exe <report path> <entry to add>
// Exit code 0 when saved, 3 when the save was refused, 2 on bad arguments.

#include <windows.h>

#include <string>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "settings/WindowIni.h"

namespace {

void Append(HANDLE report, const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace zorvel;
    if (argc != 3) return 2;
    const HANDLE report = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (report == INVALID_HANDLE_VALUE) return 2;

    Append(report, "path=" + settings::WindowIniPath());
    settings::StoredSettings stored = settings::LoadWindowIni();
    Append(report, std::string("check=") + (stored.automaticMode ? "1" : "0"));
    for (const std::string_view item : stored.filesList) Append(report, "item=" + std::string(item));

    stored.filesList.push_back(Narrow(argv[2]));
    int code = 0;
    try {
        settings::SaveWindowIni(stored);
    } catch (const Exception& e) {
        Append(report, std::string("error=") + e.what());
        code = 3;
    }
    CloseHandle(report);
    return code;
}
