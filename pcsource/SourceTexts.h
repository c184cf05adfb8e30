#pragma once

#include <string>
#include <vector>

#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// The program's words about the virus's source on the PC. A Device log line is the text after the
// time, as the cure's lines are.

// Whether the entry is a value of the policy's Run key (the user's or the machine's).
bool IsPolicyRunKey(const StartupEntry& entry);

// "HKCU\Software\…\Run, параметр «name»" (with ", программа «…»" for one program of a list) or
// "C:\…\x.vbs (папка автозагрузки)".
std::string EntryLabel(const StartupEntry& entry);

// The lines that name a source in a question: the entry, its command, and each file it starts
// (one line each, each ending in a line break).
std::string SourceLines(const Source& source);

// The question before anything is taken: what was found, what it starts, and the offer.
std::string QuestionText(const Source& source);
// The one question about everything one look found: each entry, what it starts, and the offer to
// take them all; the same as the question about one source when only one was found.
std::string QuestionText(const std::vector<Source>& sources);

// The box after the answers: the virus still runs until the user signs out or restarts (when
// something was taken), and each entry that only an administrator can take away.
std::string AfterText(bool somethingTaken, const std::vector<std::string>& needAdministrator);

std::string FoundLine(const Source& source);
std::string FileTakenLine(const std::string& path);
std::string FileLeftLine(const std::string& path);
std::string EntryRemovedLine(const StartupEntry& entry);
std::string EntryLeftLine(const StartupEntry& entry);
std::string NeedsAdministratorLine(const StartupEntry& entry);
std::string DeclinedLine(const StartupEntry& entry);
std::string ChangedLine(const StartupEntry& entry);
// A file of the quarantine's bytes that the tie rule leaves, and why.
std::string LeftByRuleLine(const LeftFile& file);
// A stopped process's own file that changed, or became the user's, before it could be taken.
std::string LeftoverChangedLine(const std::string& path);

// A text read from the registry or a shortcut, fit to be shown: no control characters, and cut
// (at a whole character) past `limit` bytes.
std::string Shown(const std::string& text, size_t limit = 300);

}  // namespace zorvel::pcsource
