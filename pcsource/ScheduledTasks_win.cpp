#include "pcsource/ScheduledTasks_win.h"

#include <optional>

#include "core/Utf16.h"
#include "pcsource/StartedFiles.h"
#include "pcsource/StartupPlaces_win.h"
#include "quarantine/RecordFormat.h"
#include "quarantine/RestoreDecisions.h"
#include "quarantine/TaskScheduler_win.h"

namespace zorvel::pcsource {
namespace {

using quarantine::ComPointer;
using quarantine::ComText;

constexpr int kMaxFolderDepth = 8;
constexpr size_t kMaxTasks = 1024;
constexpr size_t kMaxFolders = 512;
constexpr LONG kMaxActions = 32;  // the Task Scheduler's own limit for one task

struct Budget {
    size_t tasks = 0;
    size_t folders = 0;
};

VARIANT Index(LONG index) {
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = index;
    return variant;
}

// A text of the service no longer than a command line, else nothing.
std::optional<std::wstring> Bounded(const ComText& text) {
    if (text.text && SysStringLen(text.text) > kMaxCommandLineBytes) return std::nullopt;
    return text.Wide();
}

// The command line an action that starts a program stands for: its program, quoted, and its
// arguments, variables expanded as the Task Scheduler expands them. Nothing for another action or
// one too long to read.
std::optional<std::string> CommandOf(IAction* action) {
    TASK_ACTION_TYPE type = TASK_ACTION_EXEC;
    if (FAILED(action->get_Type(&type)) || type != TASK_ACTION_EXEC) return std::nullopt;
    ComPointer<IExecAction> exec;
    if (FAILED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.Out())))) return std::nullopt;
    ComText program;
    ComText arguments;
    if (FAILED(exec->get_Path(&program.text))) return std::nullopt;
    exec->get_Arguments(&arguments.text);
    std::optional<std::wstring> path = Bounded(program);
    const std::optional<std::wstring> rest = Bounded(arguments);
    if (!path || !rest) return std::nullopt;
    // The scheduler takes the program's path whole, quoted or not.
    if (path->size() >= 2 && path->front() == L'"' && path->back() == L'"') *path = path->substr(1, path->size() - 2);
    std::wstring command = L"\"" + Expanded(*path) + L"\"";
    if (!rest->empty()) command += L" " + Expanded(*rest);
    return Narrow(command);
}

// The command lines of the task's actions; nothing when its definition cannot be read.
std::optional<std::vector<std::string>> ActionsOf(IRegisteredTask* task) {
    ComPointer<ITaskDefinition> definition;
    ComPointer<IActionCollection> actions;
    LONG count = 0;
    if (FAILED(task->get_Definition(definition.Out())) || FAILED(definition->get_Actions(actions.Out())) ||
        FAILED(actions->get_Count(&count))) {
        return std::nullopt;
    }
    std::vector<std::string> commands;
    for (LONG index = 1; index <= std::min(count, kMaxActions); ++index) {
        ComPointer<IAction> action;
        if (FAILED(actions->get_Item(index, action.Out()))) continue;
        if (std::optional<std::string> command = CommandOf(action.pointer)) commands.push_back(std::move(*command));
    }
    return commands;
}

void ReadFolder(ITaskFolder* folder, int depth, Budget& budget, std::vector<StartupEntry>& entries) {
    ComPointer<IRegisteredTaskCollection> tasks;
    LONG count = 0;
    if (SUCCEEDED(folder->GetTasks(TASK_ENUM_HIDDEN, tasks.Out())) && SUCCEEDED(tasks->get_Count(&count))) {
        for (LONG index = 1; index <= count && budget.tasks < kMaxTasks; ++index) {
            ++budget.tasks;
            ComPointer<IRegisteredTask> task;
            ComText path;
            if (FAILED(tasks->get_Item(Index(index), task.Out())) || FAILED(task->get_Path(&path.text))) continue;
            const std::string name = Narrow(path.Wide());
            if (!quarantine::IsTaskPath(name)) continue;  // a path the program could not put back
            std::optional<std::vector<std::string>> actions = ActionsOf(task.pointer);
            if (!actions) continue;
            entries.push_back({.kind = StartupEntry::Kind::ScheduledTask, .name = name, .actions = std::move(*actions)});
        }
    }
    if (depth >= kMaxFolderDepth) return;
    ComPointer<ITaskFolderCollection> folders;
    if (FAILED(folder->GetFolders(0, folders.Out())) || FAILED(folders->get_Count(&count))) return;
    for (LONG index = 1; index <= count && budget.folders < kMaxFolders; ++index) {
        ++budget.folders;
        ComPointer<ITaskFolder> inner;
        if (SUCCEEDED(folders->get_Item(Index(index), inner.Out()))) ReadFolder(inner.pointer, depth + 1, budget, entries);
    }
}

}  // namespace

std::vector<StartupEntry> ReadScheduledTasks() {
    std::vector<StartupEntry> entries;
    const quarantine::TaskScheduler scheduler;
    if (!scheduler.Root()) return entries;
    Budget budget;
    ReadFolder(scheduler.Root(), 0, budget, entries);
    return entries;
}

bool DeleteScheduledTask(const StartupEntry& entry, const std::function<bool(const std::string& xml)>& record) {
    const size_t slash = entry.name.rfind('\\');
    if (!quarantine::IsTaskPath(entry.name) || slash == std::string::npos) return false;
    const quarantine::TaskScheduler scheduler;
    if (!scheduler.Root()) return false;
    const ComText path(Widen(entry.name));
    ComPointer<IRegisteredTask> task;
    if (FAILED(scheduler.Root()->GetTask(path.text, task.Out()))) return false;
    // A task changed since the question is not the one the user allowed.
    const std::optional<std::vector<std::string>> actions = ActionsOf(task.pointer);
    if (!actions || *actions != entry.actions) return false;
    ComText xml;
    if (FAILED(task->get_Xml(&xml.text)) || !xml.text) return false;
    if (!record(Narrow(xml.Wide()))) return false;
    const ComText folderPath(Widen(slash == 0 ? std::string("\\") : entry.name.substr(0, slash)));
    const ComText name(Widen(entry.name.substr(slash + 1)));
    ComPointer<ITaskFolder> folder;
    return SUCCEEDED(scheduler.Root()->GetFolder(folderPath.text, folder.Out())) &&
           SUCCEEDED(folder->DeleteTask(name.text, 0));
}

}  // namespace zorvel::pcsource
