// A task's actions read from its definition as the Task Scheduler writes it; anything not read
// whole makes the task unreadable, and an unreadable task is never a source.
#include "pcsource/TaskActions.h"

#include <gtest/gtest.h>

namespace zorvel::testing {
namespace {

using pcsource::CommandLineOf;
using pcsource::ExecAction;
using pcsource::ExecActionsOf;

std::string Definition(const std::string& actions) {
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task version=\"1.2\" "
           "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n  <RegistrationInfo>\r\n"
           "    <Description>Runs &lt;Exec&gt; for you</Description>\r\n  </RegistrationInfo>\r\n"
           "  <Actions Context=\"Author\">\r\n" + actions + "  </Actions>\r\n</Task>\r\n";
}

TEST(TaskActions, EachExecActionIsReadWholeOrTheTaskIsUnreadable) {
    struct Case {
        const char* what;
        std::string xml;
        std::optional<std::vector<ExecAction>> actions;
    };
    std::string tooMany;
    for (size_t i = 0; i <= pcsource::kMaxTaskActions; ++i) tooMany += "<Exec><Command>a.exe</Command></Exec>";
    const std::vector<Case> cases = {
        {"the script host and a script, escapes decoded",
         Definition("    <Exec>\r\n      <Command>%windir%\\system32\\wscript.exe</Command>\r\n"
                    "      <Arguments>//B &quot;C:\\Users\\u\\Мои &amp; x.vbs&quot; &#x41;&#66;</Arguments>\r\n"
                    "      <WorkingDirectory>C:\\Users\\u</WorkingDirectory>\r\n    </Exec>\r\n"),
         std::vector<ExecAction>{{"%windir%\\system32\\wscript.exe", "//B \"C:\\Users\\u\\Мои & x.vbs\" AB"}}},
        {"two actions with ids, a COM handler between them",
         Definition("<Exec id=\"a\"><Command>C:\\a.exe</Command></Exec><ComHandler><ClassId>{0}</ClassId></ComHandler>"
                    "<Exec id=\"b\"><Command>\"C:\\Program Files\\b.exe\"</Command><Arguments/></Exec>"),
         std::vector<ExecAction>{{"C:\\a.exe", ""}, {"\"C:\\Program Files\\b.exe\"", ""}}},
        {"no action that starts a program", Definition("<ShowMessage><Title>x</Title></ShowMessage>"),
         std::vector<ExecAction>{}},
        {"an Exec written without its command (Wine)", Definition("<Exec/>"), std::nullopt},
        {"an Exec without a command", Definition("<Exec><Arguments>x.vbs</Arguments></Exec>"), std::nullopt},
        {"an Exec not closed", Definition("<Exec><Command>a.exe</Command>"), std::nullopt},
        {"an escape it does not know", Definition("<Exec><Command>&nbsp;a.exe</Command></Exec>"), std::nullopt},
        {"a character reference to nothing", Definition("<Exec><Command>&#0;a.exe</Command></Exec>"), std::nullopt},
        {"markup inside the command", Definition("<Exec><Command>a<b/>.exe</Command></Exec>"), std::nullopt},
        {"a CDATA section", Definition("<Exec><Command><![CDATA[a.exe]]></Command></Exec>"), std::nullopt},
        {"more actions than a task can have", Definition(tooMany), std::nullopt},
        {"a cut definition", Definition("<Exec><Command>a.exe</Comm"), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecActionsOf(c.xml), c.actions) << c.what;
}

TEST(TaskActions, TheCommandLineQuotesTheProgramOnce) {
    EXPECT_EQ(CommandLineOf({"C:\\Program Files\\b.exe", "/x"}), "\"C:\\Program Files\\b.exe\" /x");
    EXPECT_EQ(CommandLineOf({" \"C:\\Program Files\\b.exe\" ", ""}), "\"C:\\Program Files\\b.exe\"");
}

}  // namespace
}  // namespace zorvel::testing
