#pragma once

// The processes of the Wine session, as a task manager lists them.

#include <windows.h>

#include <string>
#include <vector>

namespace zorvel::testing {

struct ProcessEntry {
    DWORD id = 0;
    DWORD parentId = 0;
    std::wstring exeName;  // the file name alone, "zorvel.exe"
};

std::vector<ProcessEntry> Processes();
// The full path a process runs from; empty when it cannot be read (it has ended, say).
std::wstring ImagePath(DWORD processId);

}  // namespace zorvel::testing
