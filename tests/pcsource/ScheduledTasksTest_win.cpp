// A scheduled task through the program's own code and the system's Task Scheduler: taken (its
// definition recorded, then deleted) only while it starts what was judged, listed in the
// quarantine, and registered again by the quarantine's restore, never over a task of that path.
// Wine 8's Task Scheduler registers and deletes a task by its path, but lists none and writes no
// action's command into a definition: which task is the virus's is decided by the portable tests.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Utf16.h"
#include "pcsource/ScheduledTasks_win.h"
#include "quarantine/QuarantineFolder_win.h"
#include "core/TaskScheduler_win.h"
#include "quarantine/Win32Quarantine_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::pcsource {
namespace {

using quarantine::Destination;
using quarantine::ItemKind;
using zorvel::RegisterTaskFromXml;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kCleanPath = "\\Zorvel test\\Обновление системы";
const std::string kCommand = "\"C:\\windows\\system32\\wscript.exe\" //B \"C:\\users\\Public\\x 100%.vbs\"";

std::string TaskXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
           "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
           "\t<RegistrationInfo><Description>Обновление</Description></RegistrationInfo>\r\n"
           "\t<Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>\r\n"
           "\t<Settings><Enabled>true</Enabled></Settings>\r\n"
           "\t<Actions Context=\"Author\"><Exec><Command>C:\\windows\\system32\\wscript.exe</Command>"
           "<Arguments>//B \"C:\\users\\Public\\x 100%.vbs\"</Arguments></Exec></Actions>\r\n"
           "</Task>\r\n";
}

StartupEntry Entry(std::vector<std::string> actions) {
    return {.kind = StartupEntry::Kind::ScheduledTask, .name = kCleanPath, .actions = std::move(actions)};
}

struct ScheduledTasks : ::testing::Test {
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }
    // Deleted through the scheduler itself, whatever the code under test did.
    static void Remove() {
        const zorvel::TaskScheduler scheduler;
        if (!scheduler.Root()) return;
        zorvel::ComPointer<ITaskFolder> folder;
        const zorvel::ComText folderPath(L"\\Zorvel test");
        const zorvel::ComText name(Widen(kCleanPath.substr(kCleanPath.rfind('\\') + 1)));
        if (SUCCEEDED(scheduler.Root()->GetFolder(folderPath.text, folder.Out()))) folder->DeleteTask(name.text, 0);
    }
    static bool Exists() {
        const zorvel::TaskScheduler scheduler;
        zorvel::ComPointer<IRegisteredTask> task;
        const zorvel::ComText path(Widen(kCleanPath));
        return scheduler.Root() && SUCCEEDED(scheduler.Root()->GetTask(path.text, task.Out()));
    }
};

// Wine 8 keeps a registered task's actions but writes its definition with an empty "<Exec/>": a
// task whose actions cannot be read back must stay there, unrecorded. On Windows the same task is
// recorded, whole, and then deleted.
TEST_F(ScheduledTasks, ATaskIsDeletedOnlyWhenItStillStartsWhatWasJudgedAndAfterItsDefinitionIsRecorded) {
    ASSERT_EQ(RegisterTaskFromXml(kCleanPath, TaskXml()), "");
    ASSERT_TRUE(Exists());
    EXPECT_THAT(RegisterTaskFromXml(kCleanPath, TaskXml()), HasSubstr("уже есть"));

    bool recorded = false;
    EXPECT_FALSE(DeleteScheduledTask(Entry({"\"C:\\windows\\notepad.exe\""}), [&](const std::string&) {
        return recorded = true;
    }));
    EXPECT_FALSE(recorded) << "a task whose actions changed is not recorded";
    EXPECT_TRUE(Exists());
    EXPECT_FALSE(DeleteScheduledTask(Entry({kCommand}), [](const std::string&) { return false; }));
    EXPECT_TRUE(Exists()) << "a task whose record could not be written stays";

    std::string xml;
    const bool deleted = DeleteScheduledTask(Entry({kCommand}), [&](const std::string& text) {
        xml = text;
        return true;
    });
    if (deleted) {
        EXPECT_THAT(xml, HasSubstr("x 100%.vbs"));
        EXPECT_FALSE(Exists());
    } else {
        EXPECT_THAT(xml, IsEmpty());
        EXPECT_TRUE(Exists());
    }
    // Runs through the folders without an error, and never lists a task whose actions it cannot read.
    for (const StartupEntry& task : ReadScheduledTasks()) {
        if (task.name == kCleanPath) EXPECT_EQ(task.actions, std::vector<std::string>{kCommand});
    }
}

TEST_F(ScheduledTasks, ARecordedTaskIsListedAndComesBackOnlyToTheSchedulerNeverOverAnother) {
    const std::string quarantinePath = Narrow(testing::MakeScratchFolder(L"task")) + "\\quarantine";
    {
        quarantine::QuarantineFolder folder(quarantinePath);
        folder.BeginRun('\0');
        ASSERT_TRUE(folder.RecordScheduledTask(kCleanPath, TaskXml()));
        folder.EndRun();
    }
    ScheduledTasks::Remove();
    ASSERT_FALSE(Exists());

    quarantine::Win32Quarantine quarantine(quarantinePath);
    const quarantine::Listing listing = quarantine.List();
    EXPECT_THAT(listing.problems, IsEmpty());
    ASSERT_EQ(listing.items.size(), 1u);
    EXPECT_EQ(listing.items[0].kind, ItemKind::ScheduledTask);
    EXPECT_EQ(listing.Text(listing.items[0].where), kCleanPath);
    const quarantine::ItemRef ref = listing.RefOf(listing.items[0]);
    EXPECT_EQ(quarantine.Check({ref})[0].check, Destination::Check::Ready);
    EXPECT_FALSE(quarantine.Restore({ref}, "C:\\", false)[0].done) << "a task goes back only to the scheduler";

    std::vector<quarantine::Outcome> outcome = quarantine.Restore({ref}, "", false);
    EXPECT_TRUE(outcome[0].done) << outcome[0].text;
    EXPECT_TRUE(Exists());
    outcome = quarantine.Restore({ref}, "", false);
    EXPECT_FALSE(outcome[0].done) << "the task of that path is not overwritten";
    EXPECT_THAT(outcome[0].text, HasSubstr("уже есть"));
}

}  // namespace
}  // namespace zorvel::pcsource
