#pragma once

#include <string>

namespace zorvel::pcsource {

// What record.txt says started a PC's file, after its "запускался из " field. The record is the
// quarantine's own file: it reads the same whatever the program's language.
inline std::string TaskStartedBy(const std::string& taskPath) { return "задания планировщика " + taskPath; }
inline std::string ProcessStartedBy(const std::string& commandLine) { return "процесса " + commandLine; }

}  // namespace zorvel::pcsource
