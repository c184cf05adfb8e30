#include "pcsource/ScheduledTasks_win.h"

#include <optional>

#include "core/Utf16.h"
#include "pcsource/StartedFiles.h"
#include "pcsource/StartupPlaces_win.h"
#include "pcsource/TaskActions.h"
#include "quarantine/RecordFormat.h"
#include "quarantine/RestoreDecisions.h"
#include "core/TaskScheduler_win.h"

namespace zorvel::pcsource {
namespace {

using zorvel::ComPointer;
using zorvel::ComText;

constexpr int kMaxFolderDepth = 8;
constexpr size_t kMaxTasks = 1024;
constexpr size_t kMaxFolders = 512;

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

// The task's definition (UTF-8 XML) when it is no longer than the quarantine's record can keep.
std::optional<std::string> DefinitionOf(IRegisteredTask* task) {
    ComText xml;
    if (FAILED(task->get_Xml(&xml.text)) || !xml.text || SysStringLen(xml.text) > quarantine::kMaxTaskXmlFieldBytes)
        return std::nullopt;
    return Narrow(xml.Wide());
}

// The command lines a definition's actions start, variables expanded as the Task Scheduler
// expands them; nothing when it cannot be read whole.
std::optional<std::vector<std::string>> CommandsOf(const std::string& definition) {
    const std::optional<std::vector<ExecAction>> actions = ExecActionsOf(definition);
    if (!actions) return std::nullopt;
    std::vector<std::string> commands;
    for (const ExecAction& action : *actions) {
        if (action.command.size() > kMaxCommandLineBytes || action.arguments.size() > kMaxCommandLineBytes) return std::nullopt;
        ExecAction expanded{Narrow(Expanded(Widen(action.command))), Narrow(Expanded(Widen(action.arguments)))};
        commands.push_back(CommandLineOf(expanded));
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
            const std::optional<std::string> definition = DefinitionOf(task.pointer);
            std::optional<std::vector<std::string>> actions = definition ? CommandsOf(*definition) : std::nullopt;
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
    const zorvel::TaskScheduler scheduler;
    if (!scheduler.Root()) return entries;
    Budget budget;
    ReadFolder(scheduler.Root(), 0, budget, entries);
    return entries;
}

bool DeleteScheduledTask(const StartupEntry& entry, const std::function<bool(const std::string& xml)>& record) {
    const size_t slash = entry.name.rfind('\\');
    if (!quarantine::IsTaskPath(entry.name) || slash == std::string::npos) return false;
    const zorvel::TaskScheduler scheduler;
    if (!scheduler.Root()) return false;
    const ComText path(Widen(entry.name));
    ComPointer<IRegisteredTask> task;
    if (FAILED(scheduler.Root()->GetTask(path.text, task.Out()))) return false;
    // A task changed since the question is not the one the user allowed; what is recorded is the
    // very definition judged.
    const std::optional<std::string> definition = DefinitionOf(task.pointer);
    if (!definition || CommandsOf(*definition) != entry.actions || !record(*definition)) return false;
    const ComText folderPath(Widen(slash == 0 ? std::string("\\") : entry.name.substr(0, slash)));
    const ComText name(Widen(entry.name.substr(slash + 1)));
    ComPointer<ITaskFolder> folder;
    return SUCCEEDED(scheduler.Root()->GetFolder(folderPath.text, folder.Out())) &&
           SUCCEEDED(folder->DeleteTask(name.text, 0));
}

}  // namespace zorvel::pcsource
