#pragma once

#include <string>
#include <vector>

#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// The PC's start-up places as they are now: the Run and RunOnce values of the current user and of
// the machine, the policy's Run key of both (text values only), each program that the Load and Run
// values of the user's Windows key list, and the files of the current user's and all users' Startup
// folders (not their subfolders), a shortcut among them read with the program's own reader. Each
// is hostile input: no more than a few hundred values and files are read, a value's data no longer
// than a command line can be, a shortcut no larger than one can be.
std::vector<StartupEntry> ReadStartupEntries();

// The text with its environment variables expanded, as the shell and the Task Scheduler expand a
// command; empty when it would be longer than a command line can be.
std::wstring Expanded(const std::wstring& text);

}  // namespace zorvel::pcsource
