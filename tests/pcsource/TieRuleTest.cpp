// The one rule that ties a PC file to the quarantine: bytes that say something, in a file that
// runs as code where it is named, that the virus could have written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/CodeFiles.h"
#include "pcsource/Sources.h"
#include "pcsource/StartedFiles.h"
#include "pcsource/TieRule.h"
#include "tests/pcsource/FakePcFiles.h"

namespace zorvel::testing {
namespace {

using pcsource::Tie;
using ::testing::ElementsAreArray;

const std::string kWorm = "MZ the worm's program";
const std::string kCopy = "Q:\\quarantine\\run\\payload-1.bin";

struct PlaceCase {
    const char* what;
    std::string path;
    std::string finalPath;  // where a short name or a link leads; empty: the path itself
    std::string publisher;  // a trusted signature's; empty: unsigned
    Tie::Kind kind;
    std::string why;
};

TEST(TieRule, OnlyAFileTheVirusCouldHaveWrittenIsTied) {
    const std::vector<PlaceCase> cases = {
        {"the Windows folder", "C:\\Windows\\System32\\notepad.exe", "", "", Tie::Kind::Left, "программа Windows"},
        {"Program Files", "C:\\Program Files\\Tool\\updater.exe", "", "", Tie::Kind::Left, "установленная программа"},
        {"Program Files (x86)", "C:\\Program Files (x86)\\Tool\\updater.exe", "", "", Tie::Kind::Left,
         "установленная программа"},
        {"a short name", "C:\\PROGRA~1\\Tool\\updater.exe", "C:\\Program Files\\Tool\\updater.exe", "", Tie::Kind::Left,
         "установленная программа"},
        {"a different case", "c:\\wINDOWS\\notepad.exe", "", "", Tie::Kind::Left, "программа Windows"},
        {"a link into the Windows folder", "C:\\Users\\u\\Links\\notepad.exe", "C:\\Windows\\notepad.exe", "",
         Tie::Kind::Left, "программа Windows"},
        {"a folder whose name only begins like Windows", "C:\\Windows.old\\x.exe", "", "", Tie::Kind::Tied, ""},
        {"the profile", "C:\\Users\\u\\AppData\\Roaming\\x\\x.exe", "", "", Tie::Kind::Tied, ""},
        {"%TEMP%", "C:\\Users\\u\\AppData\\Local\\Temp\\x.exe", "", "", Tie::Kind::Tied, ""},
        {"ProgramData", "C:\\ProgramData\\x\\x.exe", "", "", Tie::Kind::Tied, ""},
        {"a link out of the Windows folder into the profile", "C:\\Windows\\Temp\\x.exe",
         "C:\\Users\\u\\AppData\\Local\\Temp\\x.exe", "", Tie::Kind::Tied, ""},
        {"signed by a trusted publisher", "C:\\Users\\u\\AppData\\Roaming\\x\\x.exe", "", "Editor Makers Ltd",
         Tie::Kind::Left, "подписан издателем «Editor Makers Ltd»"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePcFiles files;
        files.Put(kCopy, kWorm);
        files.Put(c.path, kWorm);
        if (!c.finalPath.empty()) files.Lead(c.path, c.finalPath);
        if (!c.publisher.empty()) files.Sign(c.path, c.publisher);
        const Tie tie = pcsource::TieOf(c.path, {{kCopy, kWorm.size()}}, files);
        EXPECT_EQ(tie.kind, c.kind);
        EXPECT_EQ(tie.why, c.why);
        EXPECT_EQ(tie.quarantinedCopy, c.kind == Tie::Kind::Tied ? kCopy : "");
    }
}

struct WriterCase {
    const char* what;
    std::string path;
    std::optional<pcsource::PcFiles::WriteFacts> facts;  // nullopt: Windows will not say
    Tie::Kind kind;
    std::string why;
};

// Under the system's folders a file is protected only where the current user could not have put
// it there, as its owner and the user's rights on it and its folder say.
TEST(TieRule, ASystemFolderProtectsOnlyWhatTheUserCouldNotHaveWritten) {
    using Facts = pcsource::PcFiles::WriteFacts;
    using Owner = Facts::Owner;
    const std::string unclear = "не удалось узнать, мог ли его записать пользователь";
    const std::vector<WriterCase> cases = {
        {"owned by TrustedInstaller", "C:\\Windows\\System32\\notepad.exe", Facts{Owner::Other, false, false},
         Tie::Kind::Left, "программа Windows"},
        {"owned by SYSTEM in a folder the user may add files to", "C:\\Windows\\Tasks\\SA.DAT",
         Facts{Owner::Other, false, false}, Tie::Kind::Left, "программа Windows"},
        {"an administrator's program", "C:\\Program Files\\Tool\\updater.exe", Facts{Owner::Other, false, false},
         Tie::Kind::Left, "установленная программа"},
        {"owned by the user", "C:\\Windows\\Tasks\\svc.exe", Facts{Owner::ThisUser, true, false}, Tie::Kind::Tied, ""},
        {"SYSTEM's, but the user may write it", "C:\\Program Files\\Tool\\updater.exe",
         Facts{Owner::Other, true, false}, Tie::Kind::Tied, ""},
        {"SYSTEM's, in a folder where the user may replace it", "C:\\Windows\\Temp\\x.exe",
         Facts{Owner::Other, false, true}, Tie::Kind::Tied, ""},
        {"Windows will not say", "C:\\Windows\\System32\\x.exe", std::nullopt, Tie::Kind::Left, unclear},
        {"a file system without owners under Windows' own", "C:\\Program Files (x86)\\x\\x.exe",
         Facts{Owner::None, true, true}, Tie::Kind::Left, unclear},
        {"the profile: the folders decide nothing there", "C:\\Users\\u\\x.exe", std::nullopt, Tie::Kind::Tied, ""},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePcFiles files;
        files.Put(kCopy, kWorm);
        files.Put(c.path, kWorm);
        files.Write(c.path, c.facts);
        const Tie tie = pcsource::TieOf(c.path, {{kCopy, kWorm.size()}}, files);
        EXPECT_EQ(tie.kind, c.kind);
        EXPECT_EQ(tie.why, c.why);
    }
}

// Under Wine every file is the user's, the Windows folder too, and a FAT disk keeps no owners:
// there the folders alone decide, and Windows' own programs stay protected.
TEST(TieRule, WhereOwnershipSaysNothingTheFoldersDecide) {
    using Facts = pcsource::PcFiles::WriteFacts;
    for (const Facts::Owner windowsOwner : {Facts::Owner::ThisUser, Facts::Owner::None}) {
        FakePcFiles files;
        files.Put(kCopy, kWorm);
        files.Put("C:\\Windows\\notepad.exe", kWorm);
        files.Put("C:\\Users\\u\\x.exe", kWorm);
        files.Write("C:\\Windows", Facts{windowsOwner, true, true});
        files.Write("C:\\Windows\\notepad.exe", Facts{Facts::Owner::ThisUser, true, true});
        EXPECT_EQ(pcsource::TieOf("C:\\Windows\\notepad.exe", {{kCopy, kWorm.size()}}, files).why, "программа Windows");
        EXPECT_EQ(pcsource::TieOf("C:\\Users\\u\\x.exe", {{kCopy, kWorm.size()}}, files).kind, Tie::Kind::Tied);
    }
}

// A trusted publisher's signature protects a file the user could have written, as anywhere else.
TEST(TieRule, ASignedProgramTheUserCouldHaveWrittenStaysProtectedByItsSignature) {
    FakePcFiles files;
    files.Put(kCopy, kWorm);
    files.Put("C:\\Windows\\Temp\\setup.exe", kWorm);
    files.Write("C:\\Windows\\Temp\\setup.exe", pcsource::PcFiles::WriteFacts{pcsource::PcFiles::WriteFacts::Owner::ThisUser, true, true});
    files.Sign("C:\\Windows\\Temp\\setup.exe", "Editor Makers Ltd");
    EXPECT_EQ(pcsource::TieOf("C:\\Windows\\Temp\\setup.exe", {{kCopy, kWorm.size()}}, files).why,
              "подписан издателем «Editor Makers Ltd»");
}

// The signature costs a read of the whole file: asked only of a file its bytes tie, and never of
// one that a system folder already leaves.
TEST(TieRule, TheSignatureIsAskedOnlyOfAFileTiedByItsBytesAndNotInASystemFolder) {
    FakePcFiles files;
    files.Put(kCopy, kWorm);
    std::string other = kWorm;
    other.back() ^= 1;
    files.Put("C:\\Users\\u\\other.exe", other);
    files.Put("C:\\Windows\\notepad.exe", kWorm);
    files.Put("C:\\Users\\u\\x.exe", kWorm);
    EXPECT_EQ(pcsource::TieOf("C:\\Users\\u\\other.exe", {{kCopy, kWorm.size()}}, files).kind, Tie::Kind::None);
    EXPECT_EQ(pcsource::TieOf("C:\\Windows\\notepad.exe", {{kCopy, kWorm.size()}}, files).kind, Tie::Kind::Left);
    EXPECT_EQ(files.signatureChecks, 0);
    EXPECT_EQ(pcsource::TieOf("C:\\Users\\u\\x.exe", {{kCopy, kWorm.size()}}, files).kind, Tie::Kind::Tied);
    EXPECT_EQ(files.signatureChecks, 1);
}

TEST(TieRule, AnEmptyFileIsNeverTiedOnEitherSide) {
    FakePcFiles files;
    files.Put(kCopy, "");
    files.Put("C:\\Users\\u\\x.vbs", "");
    EXPECT_EQ(pcsource::TieOf("C:\\Users\\u\\x.vbs", {{kCopy, 0}}, files).kind, Tie::Kind::None);
    EXPECT_EQ(files.byteComparisons, 0);
}

struct CodeCase {
    const char* what;
    std::string line;
    std::vector<std::string> runAsCode;
};

// Which files a start-up command runs as code, by their type or by where they stand; only these
// may be tied at all.
TEST(TieRule, AFileIsTiedOnlyWhereItRunsAsCode) {
    const std::vector<CodeCase> cases = {
        {"a script by its type", "wscript.exe //B C:\\x\\x.vbs", {"C:\\x\\x.vbs"}},
        {"a program by its type", "C:\\x\\x.exe /s", {"C:\\x\\x.exe"}},
        {"a document start opens", "cmd /c start C:\\x\\log.txt", {}},
        {"a document explorer opens", "explorer.exe C:\\x\\x.doc", {}},
        {"a document handed to cmd", "cmd /c C:\\x\\x.doc", {}},
        {"a .doc run by a script engine switch", "wscript /e:VBScript C:\\x\\x.doc", {"C:\\x\\x.doc"}},
        {"whatever mshta is handed", "mshta C:\\x\\x.txt", {"C:\\x\\x.txt"}},
        {"regsvr32's scriptlet", "regsvr32 /s /i:C:\\x\\x.txt scrobj.dll", {"C:\\x\\x.txt"}},
        {"the library rundll32 loads", "rundll32 C:\\x\\x.dat,Start", {"C:\\x\\x.dat"}},
        {"the file cmd reads its commands from", "cmd /r < C:\\x\\x.txt", {"C:\\x\\x.txt"}},
        {"a script start runs", "cmd /c start \"\" C:\\x\\x.js", {"C:\\x\\x.js"}},
        {"the Startup folder's desktop.ini", "mshta C:\\x\\desktop.ini", {}},
    };
    for (const CodeCase& c : cases) {
        FakePcFiles files;
        EXPECT_THAT(pcsource::FilesStartedBy(c.line, files), ElementsAreArray(c.runAsCode)) << c.what << ": " << c.line;
    }
    EXPECT_TRUE(cure::RunsAsCode("C:\\x\\worm.dat", true)) << "a process's own program";
    EXPECT_FALSE(cure::RunsAsCode("C:\\Startup\\Desktop.INI", true));
}

}  // namespace
}  // namespace zorvel::testing
