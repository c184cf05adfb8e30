#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::pcsource {

// A task's action that starts a program, as its definition names it (variables not expanded).
struct ExecAction {
    std::string command;    // the program
    std::string arguments;
    bool operator==(const ExecAction&) const = default;
};

// A task has no more actions than this (the Task Scheduler's own limit).
inline constexpr size_t kMaxTaskActions = 32;

// The actions that start a program in a task's definition, read from its XML as the Task
// Scheduler writes it: each <Exec> element's <Command> and <Arguments>, the XML's escapes decoded.
// Judging and recording the same text leaves no room for the task to change between the two.
// Nothing when the text is not read whole: an Exec without a Command or not closed, an escape or
// a CDATA section it does not know, more actions than a task can have.
std::optional<std::vector<ExecAction>> ExecActionsOf(std::string_view xml);

// The command line the action stands for: the program quoted (quotes around it already are
// taken off), then its arguments.
std::string CommandLineOf(const ExecAction& action);

}  // namespace zorvel::pcsource
