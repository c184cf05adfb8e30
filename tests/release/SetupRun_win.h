#pragma once

// Runs a setup program or an uninstall command the way a deployment tool would, and waits for it.

#include <windows.h>

#include <string>

namespace zorvel::testing {

// Starts `commandLine` and waits for it to end; its exit code. Throws when it cannot start or
// does not end within two minutes.
DWORD RunAndWait(const std::wstring& commandLine);

// An NSIS uninstaller copies itself to the temp folder, starts that copy and ends at
// once, so that the copy can delete the original. This waits for the copy as well and gives its
// exit code, the uninstall's own.
DWORD RunUninstallerAndWait(const std::wstring& commandLine);

}  // namespace zorvel::testing
