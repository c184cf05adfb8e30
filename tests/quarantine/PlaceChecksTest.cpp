// A place read from the record passes these checks before anything is written there.
#include "quarantine/PlaceChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvel::quarantine {
namespace {

TEST(PlaceChecks, RefusesEveryPathThatWouldReachSomewhereElse) {
    struct Case {
        std::string path;
        char letter;
        bool refused;
    };
    const Case cases[] = {
        {"E:\\x.vbs", 'E', false},
        {"E:\\Документы\\отчёт 2026.docx", 'E', false},
        {"e:\\x.vbs", 'E', false},
        {"C:\\Users\\u\\AppData\\Roaming\\x.vbs", '\0', false},
        {"E:\\.hidden", 'E', false},
        {"E:\\x.vbs", 'F', true},          // another drive than the stick's
        {"E:\\..\\x.vbs", 'E', true},
        {"E:\\dir\\..\\..\\x.vbs", 'E', true},
        {"E:\\.\\x.vbs", 'E', true},
        {"E:\\dir\\\\x.vbs", 'E', true},   // an empty name
        {"E:\\x.vbs\\", 'E', true},
        {"E:\\", 'E', true},
        {"E:x.vbs", 'E', true},            // relative to the drive's folder
        {"x.vbs", '\0', true},
        {"\\x.vbs", '\0', true},
        {"\\\\server\\share\\x.vbs", '\0', true},
        {"\\\\?\\E:\\x.vbs", 'E', true},
        {"\\\\.\\PhysicalDrive0", '\0', true},
        {"//server/share/x.vbs", '\0', true},
        {"E:\\dir/x.vbs", 'E', true},
        {"E:\\x.vbs:stream", 'E', true},
        {"E:\\x.vbs::$DATA", 'E', true},
        {"E:\\CON", 'E', true},
        {"E:\\con.txt", 'E', true},
        {"E:\\dir\\NUL.vbs", 'E', true},
        {"E:\\aux ", 'E', true},
        {"E:\\Com1.lnk", 'E', true},
        {"E:\\LPT9", 'E', true},
        {"E:\\COM0", 'E', false},          // only 1-9 are devices
        {"E:\\console.txt", 'E', false},
        {"E:\\x\x01.vbs", 'E', true},
        {"E:\\x?.vbs", 'E', true},
        {"E:\\x.vbs.", 'E', true},         // the system would drop the period
        {"E:\\x.vbs ", 'E', true},
        {"1:\\x.vbs", '\0', true},
        {"E:\\" + std::string(40000, 'a'), 'E', true},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusedPath(c.path, c.letter).has_value(), c.refused) << c.path;
}

TEST(PlaceChecks, AFolderMayBeADrivesRoot) {
    EXPECT_FALSE(RefusedFolder("D:\\"));
    EXPECT_FALSE(RefusedFolder("D:\\Восстановлено"));
    EXPECT_TRUE(RefusedFolder("D:"));
    EXPECT_TRUE(RefusedFolder("\\\\server\\share"));
    EXPECT_TRUE(RefusedFolder("D:\\a\\..\\b"));
}

TEST(PlaceChecks, OnlyTheStartUpKeysOfTheUserAndTheMachine) {
    struct Case {
        const char* hive;
        const char* key;
        const char* name;
        bool listPart;
        bool refused;
    };
    const char* const windows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    const Case cases[] = {
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "x", false, false},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "x", false, false},
        {"HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "x", false, false},
        {"HKLM", "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "x", false, false},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", "x", false, false},
        {"HKLM", "Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run", "x", false,
         false},
        {"HKCU", windows, "Load", true, false},
        {"HKCU", windows, "run", true, false},
        {"HKCU", windows, "Load", false, true},
        {"HKCU", windows, "Shell", true, true},
        {"HKLM", windows, "Load", true, true},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "x", true, true},
        {"HKCR", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "x", false, true},
        {"HKU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "x", false, true},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices", "x", false, true},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\..\\Policies", "x", false, true},
        {"HKCU", "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "x", false, true},
        {"HKLM", "SYSTEM\\CurrentControlSet\\Services", "x", false, true},
        {"HKCU", "", "x", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusedRegistryPlace(c.hive, c.key, c.name, c.listPart).has_value(), c.refused)
            << c.hive << "\\" << c.key << " " << c.name << (c.listPart ? " (part)" : "");
}

TEST(PlaceChecks, ARunNameNamesOnlyARunFolder) {
    for (const char* name : {"2026-12-17 23-21-19 E", "2026-12-17 23-21-19 _", "2026-12-17 23-21-19 E (2)"})
        EXPECT_TRUE(IsRunName(name)) << name;
    for (const char* name : {"", "..", "2026-12-17 23-21-19 E\\..", "..\\2026-12-17 23-21-19 E",
                             "2026-12-17 23-21-19 E/x", "C:2026-12-17 23-21-19 E", "2026-12-17 23-21-19 e",
                             "2026-12-17 23-21-19 E (2", "2026-12-17 23-21-19", "x"})
        EXPECT_FALSE(IsRunName(name)) << name;
}

}  // namespace
}  // namespace zorvel::quarantine
