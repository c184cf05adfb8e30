#pragma once

#include <string>
#include <vector>

#include "pcsource/ProcessTie.h"
#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// The program's words about the virus's running processes. A Device log line is the text after the
// time, as the cure's lines are.

// "wscript.exe //B C:\…\x.vbs", or the program file when the command line is empty.
std::string ProcessLabel(const RunningProcess& process);

// The one question about everything one look found: the processes that run the virus, then the
// start-up places it starts from, and the offer to stop the one and take the other. The question
// about start-up places alone when no process was found.
std::string QuestionText(const std::vector<TiedProcess>& processes, const std::vector<Source>& sources);

// The box after the answer when processes were asked about: how many were stopped, what was taken
// from the start-up places (`somethingTaken`) or only from behind a stopped process
// (`leftoverTaken`), and each entry that only an administrator can take away.
std::string AfterText(int ended, int notEnded, bool somethingTaken, bool leftoverTaken,
                      const std::vector<std::string>& needAdministrator);

std::string ProcessFoundLine(const RunningProcess& process);
std::string ProcessEndedLine(const RunningProcess& process);
std::string ProcessGoneLine(const RunningProcess& process);
std::string ProcessNotEndedLine(const RunningProcess& process);
std::string ProcessChangedLine(const RunningProcess& process);
std::string ProcessDeclinedLine(const RunningProcess& process);
std::string ProcessUnreadableLine(const RunningProcess& process);

}  // namespace zorvel::pcsource
