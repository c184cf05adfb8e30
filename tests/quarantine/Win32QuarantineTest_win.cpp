// The quarantine's service against a quarantine made by the real QuarantineFolder on a test drive:
// restores byte for byte, never over a taken name, a start-up value under HKCU, another stick in
// the letter, deletions that leave the neighbours' bytes alone, and a damaged record.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "quarantine/QuarantineFolder_win.h"
#include "quarantine/VolumeId_win.h"
#include "quarantine/Win32Quarantine_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::quarantine {
namespace {

using namespace zorvel::testing;
using cure::QuarantineOutcome;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr uint32_t kH = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kS = FILE_ATTRIBUTE_SYSTEM;
constexpr uint32_t kCheckable = FILE_ATTRIBUTE_READONLY | kH | kS | FILE_ATTRIBUTE_DIRECTORY;

const std::string kScript = "' the virus\r\nCreateObject(\"WScript.Shell\").Run \"x\"\r\n";
using namespace std::string_literals;
const std::string kFirstLink = "L\0\0\0first shortcut"s;
const std::string kSecondLink = "L\0\0\0second, longer shortcut\xFF\x01"s;
const std::string kThirdLink = "L third";

std::string Read(const std::string& path) { return ReadFileBytes(Widen(path)); }

// A stick's run as the cure makes it: three shortcuts kept and deleted, the script moved and its
// hidden folder removed. Items: 1-3 the shortcuts, 4 the script, 5 the folder.
struct StickRun {
    std::string quarantine;
    std::string run;
    std::string runFolder;
};

StickRun MakeStickRun(const wchar_t* hint) {
    EmptyDrive('E');
    MakeFolder("E:\\hid", kH | kS);
    MakeFile("E:\\hid\\x.vbs", kH, kScript);
    MakeFile("E:\\Документы.lnk", kH, kFirstLink);
    MakeFile("E:\\setup.lnk", 0, kSecondLink);
    MakeFile("E:\\third.lnk", 0, kThirdLink);
    StickRun made;
    made.quarantine = Narrow(MakeScratchFolder(hint)) + "\\quarantine";
    QuarantineFolder folder(made.quarantine);
    folder.BeginRun('E');
    for (const char* link : {"E:\\Документы.lnk", "E:\\setup.lnk", "E:\\third.lnk"}) {
        EXPECT_TRUE(folder.KeepShortcut(link, 4096)) << link;
        EXPECT_TRUE(DeleteFileW(LongPath(link).c_str())) << link;
    }
    EXPECT_EQ(folder.QuarantineFile("E:\\hid\\x.vbs", "E:\\Документы.lnk"), QuarantineOutcome::Moved);
    EXPECT_TRUE(folder.RemoveEmptyFolder("E:\\hid"));
    EXPECT_TRUE(folder.EndRun());
    const auto runs = ListNames(made.quarantine);
    EXPECT_EQ(runs.size(), 1u);
    made.run = runs.empty() ? "" : runs[0];
    made.runFolder = made.quarantine + "\\" + made.run;
    EXPECT_EQ(folder.LastRecorded(), (ItemRef{made.run, 5})) << "the folder's line is the latest keep";
    return made;
}

const Item* Find(const Listing& listing, const ItemRef& ref) {
    for (const Item& item : listing.items)
        if (listing.RefOf(item) == ref) return &item;
    return nullptr;
}

TEST(Win32Quarantine, ListsARunAsTheCureKeptIt) {
    const StickRun made = MakeStickRun(L"list");
    Win32Quarantine quarantine(made.quarantine);
    const Listing listing = quarantine.List();
    EXPECT_THAT(listing.problems, IsEmpty());
    ASSERT_EQ(listing.items.size(), 5u);
    EXPECT_EQ(listing.RefOf(listing.items[0]), (ItemRef{made.run, 5})) << "newest first";
    struct Expected {
        int number;
        ItemKind kind;
        const char* where;
        uint64_t size;
    };
    for (const Expected& e : {Expected{1, ItemKind::Shortcut, "E:\\Документы.lnk", kFirstLink.size()},
                              Expected{3, ItemKind::Shortcut, "E:\\third.lnk", kThirdLink.size()},
                              Expected{4, ItemKind::File, "E:\\hid\\x.vbs", kScript.size()},
                              Expected{5, ItemKind::Folder, "E:\\hid", 0}}) {
        const Item* item = Find(listing, {made.run, e.number});
        ASSERT_TRUE(item) << e.number;
        EXPECT_EQ(item->kind, e.kind) << e.number;
        EXPECT_EQ(listing.Text(item->where), e.where) << e.number;
        EXPECT_EQ(item->size, e.size) << e.number;
        EXPECT_EQ(item->state, ItemState::Kept) << e.number;
    }
}

// The list reads the records alone; the bytes are the look at one run's folder, which a restore
// makes again for itself: a payload gone since is named, and its item refused.
TEST(Win32Quarantine, TheListReadsTheRecordsAndALookAtARunFindsItsMissingBytes) {
    const StickRun made = MakeStickRun(L"bytes");
    Win32Quarantine quarantine(made.quarantine);
    EXPECT_TRUE(quarantine.CheckBytes(made.run).damaged.empty());
    ASSERT_TRUE(DeleteFileW(LongPath(made.runFolder + "\\payload-1.bin").c_str()));

    const Listing listing = quarantine.List();
    ASSERT_EQ(listing.runs, std::vector<std::string>{made.run});
    EXPECT_EQ(Find(listing, {made.run, 4})->state, ItemState::Kept) << "the record says nothing of the bytes";
    const RunBytes bytes = quarantine.CheckBytes(made.run);
    EXPECT_EQ(bytes.damaged, (std::map<int, std::string>{{4, "нет файла payload-1.bin"}}));
    EXPECT_TRUE(bytes.unreadable.empty());

    const Destination check = quarantine.Check({{made.run, 4}})[0];
    EXPECT_EQ(check.check, Destination::Check::Impossible);
    EXPECT_THAT(check.text, HasSubstr("повреждён"));
    const std::string folder = Narrow(MakeScratchFolder(L"bytes-into"));
    for (const std::string& into : {std::string(), folder}) {
        const Outcome outcome = quarantine.Restore({{made.run, 4}}, into, false)[0];
        EXPECT_FALSE(outcome.done) << outcome.text;
        EXPECT_THAT(outcome.text, HasSubstr("повреждён")) << into;
    }
    EXPECT_FALSE(Exists("E:\\hid\\x.vbs"));
    EXPECT_TRUE(quarantine.Restore({{made.run, 3}}, "", false)[0].done) << "its neighbours' bytes are there";

    // A run that is gone, or a name that is no run's, vouches for nothing.
    for (const std::string& name : {std::string("2026-01-01 00-00-00 F"), std::string("..\\" + made.run)})
        EXPECT_FALSE(quarantine.CheckBytes(name).unreadable.empty()) << name;
}

TEST(Win32Quarantine, RestoresAFileAndAShortcutByteForByteAndVisible) {
    const StickRun made = MakeStickRun(L"restore");
    std::vector<std::pair<std::string, std::string>> allowed;
    AllowedFilesHooks hooks;
    hooks.allow = [&](const std::string& kept, const std::string& original) {
        allowed.emplace_back(kept, original);
        return true;
    };
    Win32Quarantine quarantine(made.quarantine, hooks);
    const std::vector<ItemRef> refs = {{made.run, 4}, {made.run, 2}};
    for (const Destination& destination : quarantine.Check(refs))
        EXPECT_EQ(destination.check, Destination::Check::Ready) << destination.text;

    const std::vector<Outcome> outcomes = quarantine.Restore(refs, "", true);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].done) << outcomes[0].text;
    EXPECT_EQ(outcomes[0].text, "Возвращён из карантина: E:\\hid\\x.vbs");
    EXPECT_TRUE(outcomes[1].done) << outcomes[1].text;
    EXPECT_EQ(Read("E:\\hid\\x.vbs"), kScript);
    EXPECT_EQ(Read("E:\\setup.lnk"), kSecondLink);
    EXPECT_EQ(Attributes("E:\\hid") & kCheckable, static_cast<uint32_t>(FILE_ATTRIBUTE_DIRECTORY)) << "the virus's folder is made visible";
    EXPECT_EQ(Attributes("E:\\hid\\x.vbs") & kCheckable, 0u);
    EXPECT_EQ(Attributes("E:\\setup.lnk") & kCheckable, 0u);
    EXPECT_THAT(ListNames("E:\\"), ElementsAre("hid", "setup.lnk")) << "no temporary file is left";
    ASSERT_EQ(allowed.size(), 1u) << "only files are the user's, not shortcuts";
    EXPECT_EQ(allowed[0].first, made.runFolder + "\\payload-1.bin");
    EXPECT_EQ(allowed[0].second, "E:\\hid\\x.vbs");

    // The bytes stay in the quarantine, and the record says where they went.
    const Listing listing = quarantine.List();
    ASSERT_TRUE(Find(listing, {made.run, 4}));
    EXPECT_EQ(Find(listing, {made.run, 4})->state, ItemState::Restored);
    EXPECT_THAT(std::string(listing.Text(Find(listing, {made.run, 2})->restoredTo)), HasSubstr("E:\\setup.lnk"));
    EXPECT_EQ(Find(listing, {made.run, 1})->state, ItemState::Kept);
    EXPECT_EQ(Read(made.runFolder + "\\payload-1.bin"), kScript);
}

TEST(Win32Quarantine, ATakenNameGetsASuffixAndTheOriginalIsUntouched) {
    const StickRun made = MakeStickRun(L"taken");
    MakeFolder("E:\\hid");
    MakeFile("E:\\hid\\x.vbs", kH, "the user's own x.vbs");
    Win32Quarantine quarantine(made.quarantine);
    const std::vector<std::string> expected = {"E:\\hid\\x (из карантина).vbs", "E:\\hid\\x (из карантина 2).vbs"};
    for (const std::string& place : expected) {
        const std::vector<Outcome> outcomes = quarantine.Restore({{made.run, 4}}, "", false);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_TRUE(outcomes[0].done) << outcomes[0].text;
        EXPECT_THAT(outcomes[0].text, HasSubstr(place));
        EXPECT_THAT(outcomes[0].text, HasSubstr("занято"));
        EXPECT_EQ(Read(place), kScript);
    }
    EXPECT_EQ(Read("E:\\hid\\x.vbs"), "the user's own x.vbs");
    EXPECT_EQ(Attributes("E:\\hid\\x.vbs") & kCheckable, kH);
}

TEST(Win32Quarantine, RestoresARunValueUnderTheCurrentUser) {
    const std::string quarantinePath = Narrow(MakeScratchFolder(L"value")) + "\\quarantine";
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    const std::wstring wideKey = Widen(key);
    const std::string name = "zorvel quarantine test";
    const std::string data = "wscript.exe \"C:\\users\\x\\Temp\\x.vbs\"";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), Widen(name).c_str());
    {
        QuarantineFolder folder(quarantinePath);
        folder.BeginRun('\0');
        ASSERT_TRUE(folder.RecordStartupValue("HKCU", key, name, REG_EXPAND_SZ, data));
        folder.EndRun();
    }
    Win32Quarantine quarantine(quarantinePath);
    const Listing listing = quarantine.List();
    ASSERT_EQ(listing.items.size(), 1u);
    const ItemRef ref = listing.RefOf(listing.items[0]);
    EXPECT_EQ(listing.items[0].kind, ItemKind::StartupValue);
    EXPECT_EQ(quarantine.Check({ref})[0].check, Destination::Check::Ready);

    const auto value = [&]() -> std::pair<DWORD, std::string> {
        wchar_t text[1024] = {};
        DWORD bytes = sizeof text - sizeof(wchar_t);
        DWORD type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), Widen(name).c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                         text, &bytes) != ERROR_SUCCESS)
            return {0, ""};
        return {type, Narrow(text)};
    };
    std::vector<Outcome> outcome = quarantine.Restore({ref}, "", false);
    EXPECT_TRUE(outcome[0].done) << outcome[0].text;
    EXPECT_EQ(outcome[0].text, "Возвращён из карантина: HKCU\\" + key + "\\" + name);
    EXPECT_EQ(value(), std::make_pair(DWORD{REG_EXPAND_SZ}, data));

    outcome = quarantine.Restore({ref}, "", false);
    EXPECT_TRUE(outcome[0].done) << "the same value is already there: " << outcome[0].text;

    const std::wstring other = L"notepad.exe";
    RegSetKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), Widen(name).c_str(), REG_SZ, other.c_str(),
                    static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    outcome = quarantine.Restore({ref}, "", false);
    EXPECT_FALSE(outcome[0].done);
    EXPECT_THAT(outcome[0].text, HasSubstr("не перезаписан"));
    EXPECT_EQ(value(), std::make_pair(DWORD{REG_SZ}, std::string("notepad.exe")));
    EXPECT_FALSE(quarantine.Restore({ref}, "D:\\", false)[0].done) << "a value goes back only to its key";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), Widen(name).c_str());
}

// One program of the Windows key's Load list goes back into the list as the user keeps it now,
// never over it, and once.
TEST(Win32Quarantine, AProgramTakenOutOfAListGoesBackIntoTheListAsItIsNow) {
    const std::string quarantinePath = Narrow(MakeScratchFolder(L"list-part")) + "\\quarantine";
    const std::string key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    const std::wstring wideKey = Widen(key);
    const std::string virus = "C:\\users\\x\\AppData\\Roaming\\svc.exe";
    {
        QuarantineFolder folder(quarantinePath);
        folder.BeginRun('\0');
        ASSERT_TRUE(folder.RecordStartupValuePart("HKCU", key, "Load", REG_SZ, virus));
        folder.EndRun();
    }
    const auto setLoad = [&](const std::wstring& list) {
        RegSetKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"Load", REG_SZ, list.c_str(),
                        static_cast<DWORD>((list.size() + 1) * sizeof(wchar_t)));
    };
    const auto load = [&]() -> std::string {
        wchar_t text[1024] = {};
        DWORD bytes = sizeof text - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"Load", RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
            return "(none)";
        return Narrow(text);
    };
    setLoad(L"C:\\Tools\\clock.exe");
    Win32Quarantine quarantine(quarantinePath);
    const Listing listing = quarantine.List();
    ASSERT_EQ(listing.items.size(), 1u);
    const ItemRef ref = listing.RefOf(listing.items[0]);
    EXPECT_EQ(quarantine.Check({ref})[0].check, Destination::Check::Ready);
    std::vector<Outcome> outcome = quarantine.Restore({ref}, "", false);
    EXPECT_TRUE(outcome[0].done) << outcome[0].text;
    EXPECT_EQ(load(), "C:\\Tools\\clock.exe " + virus);
    outcome = quarantine.Restore({ref}, "", false);
    EXPECT_TRUE(outcome[0].done) << outcome[0].text;
    EXPECT_EQ(load(), "C:\\Tools\\clock.exe " + virus) << "the program is in the list once";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"Load");
    EXPECT_TRUE(quarantine.Restore({ref}, "", false)[0].done);
    EXPECT_EQ(load(), virus);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"Load");
}

// A file taken from the PC goes back to its full path, with the folders above it; a drive letter
// that is gone is no place for it.
TEST(Win32Quarantine, APcFileGoesBackToItsPathOnALocalDisk) {
    EmptyDrive('F');
    MakeFolder("F:\\Users", 0);
    MakeFolder("F:\\Users\\u", kH);
    MakeFile("F:\\Users\\u\\x.vbs", kH, kScript);
    const std::string quarantinePath = Narrow(MakeScratchFolder(L"pc-file")) + "\\quarantine";
    {
        QuarantineFolder folder(quarantinePath);
        folder.BeginRun('\0');
        ASSERT_EQ(folder.QuarantineFile("F:\\Users\\u\\x.vbs", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\v"),
                  QuarantineOutcome::Moved);
        folder.EndRun();
    }
    ASSERT_TRUE(RemoveDirectoryW(LongPath("F:\\Users\\u").c_str()));
    Win32Quarantine quarantine(quarantinePath);
    const Listing listing = quarantine.List();
    const ItemRef ref = listing.RefOf(listing.items.at(0));
    EXPECT_EQ(quarantine.Check({ref})[0].check, Destination::Check::Ready) << quarantine.Check({ref})[0].text;
    const Outcome outcome = quarantine.Restore({ref}, "", false)[0];
    EXPECT_TRUE(outcome.done) << outcome.text;
    EXPECT_EQ(Read("F:\\Users\\u\\x.vbs"), kScript);

    // The same record naming the letter that leads nowhere.
    const std::string recordPath = quarantinePath + "\\" + ref.run + "\\record.txt";
    std::string record = Read(recordPath);
    const std::string absent = std::string(1, AbsentDrive()) + ":\\Users\\u\\x.vbs";
    record.replace(record.find("F:\\Users\\u\\x.vbs"), absent.size(), absent);
    WriteFileBytes(Widen(recordPath), record);
    const Destination destination = quarantine.Check({ref})[0];
    EXPECT_NE(destination.check, Destination::Check::Ready) << destination.text;
    EXPECT_FALSE(quarantine.Restore({ref}, "", false)[0].done);
}

// A Run value started the worm from a stick: the PC's run keeps the file with the stick's volume,
// and the file goes back onto that volume only. Another volume in the letter, or a line recorded
// before volumes were kept, leaves only a folder of the user's choice.
TEST(Win32Quarantine, APcFileFromAStickGoesBackOnlyOntoThatStick) {
    EmptyDrive('E');
    MakeFile("E:\\x.vbs", kH, kScript);
    const std::string quarantinePath = Narrow(MakeScratchFolder(L"pc-file-on-stick")) + "\\quarantine";
    {
        QuarantineFolder folder(quarantinePath);
        folder.BeginRun('\0');
        ASSERT_EQ(folder.QuarantineFile("E:\\x.vbs", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\v"),
                  QuarantineOutcome::Moved);
        folder.EndRun();
    }
    const std::optional<Volume> stick = QueryVolume('E');
    ASSERT_TRUE(stick) << "the test stick has a volume";
    Win32Quarantine quarantine(quarantinePath);
    const Listing listing = quarantine.List();
    ASSERT_EQ(listing.items.size(), 1u);
    const ItemRef ref = listing.RefOf(listing.items[0]);
    const std::string recordPath = quarantinePath + "\\" + ref.run + "\\record.txt";
    const std::string record = Read(recordPath);
    const std::string volumeField = "\tлежал на самом диске\tтом " + SerialText(stick->serial) + "\r\n";
    ASSERT_THAT(record, HasSubstr(volumeField));
    EXPECT_EQ(quarantine.Check({ref})[0].check, Destination::Check::Ready) << quarantine.Check({ref})[0].text;

    const auto withField = [&](const std::string& field) {
        std::string changed = record;
        changed.replace(changed.find(volumeField), volumeField.size(), "\tлежал на самом диске" + field + "\r\n");
        WriteFileBytes(Widen(recordPath), changed);
    };
    const std::string other = stick->serial == 0xDEADBEEF ? "DEAD-BEEE" : "DEAD-BEEF";
    withField("\tтом " + other);
    Destination destination = quarantine.Check({ref})[0];
    EXPECT_EQ(destination.check, Destination::Check::OtherVolume);
    EXPECT_THAT(destination.text, HasSubstr("вставьте диск с серийным номером " + other + " как диск E:"));
    EXPECT_FALSE(quarantine.Restore({ref}, "", false)[0].done);
    EXPECT_FALSE(Exists("E:\\x.vbs")) << "nothing is written to another volume";

    withField("");  // a line recorded before volumes were kept
    destination = quarantine.Check({ref})[0];
    EXPECT_EQ(destination.check, Destination::Check::OtherVolume);
    EXPECT_THAT(destination.text, HasSubstr("только в папку"));
    EXPECT_FALSE(quarantine.Restore({ref}, "", false)[0].done);
    EXPECT_FALSE(Exists("E:\\x.vbs"));
    EmptyDrive('F');
    const Outcome intoFolder = quarantine.Restore({ref}, "F:\\", false)[0];
    EXPECT_TRUE(intoFolder.done) << intoFolder.text;
    EXPECT_EQ(Read("F:\\x.vbs"), kScript);

    WriteFileBytes(Widen(recordPath), record);
    const Outcome back = quarantine.Restore({ref}, "", false)[0];
    EXPECT_TRUE(back.done) << back.text;
    EXPECT_EQ(Read("E:\\x.vbs"), kScript);
}

// The record's stick against what is in the letter now: another volume, or none.
TEST(Win32Quarantine, AnotherStickInTheLetterIsNamedAndOnlyAFolderTakesTheItem) {
    const StickRun made = MakeStickRun(L"other-stick");
    const std::string recordPath = made.runFolder + "\\record.txt";
    std::string record = Read(recordPath);
    const size_t volume = record.find("\tтом\tE:\\\t");
    ASSERT_NE(volume, std::string::npos) << "the run keeps its stick";
    const size_t end = record.find("\r\n", volume);
    record.replace(volume, end - volume, "\tтом\tE:\\\tсерийный номер DEAD-BEEF\tметка ФЛЕШКА 16");
    WriteFileBytes(Widen(recordPath), record);

    Win32Quarantine quarantine(made.quarantine);
    const ItemRef script{made.run, 4};
    Destination destination = quarantine.Check({script})[0];
    EXPECT_EQ(destination.check, Destination::Check::OtherVolume);
    EXPECT_THAT(destination.text, HasSubstr("«ФЛЕШКА 16» (серийный номер DEAD-BEEF) как диск E:"));
    Outcome outcome = quarantine.Restore({script}, "", false)[0];
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(Exists("E:\\hid")) << "nothing is written to another stick";

    {
        PulledDrive pulled('E');
        pulled.Pull();
        destination = quarantine.Check({script})[0];
        EXPECT_EQ(destination.check, Destination::Check::NoVolume);
        EXPECT_THAT(destination.text, HasSubstr("диска E: сейчас нет"));
    }

    EmptyDrive('F');
    MakeFolder("F:\\Возвращено");
    MakeFile("F:\\Возвращено\\x.vbs", 0, "taken");
    const std::vector<Outcome> outcomes =
        quarantine.Restore({script, {made.run, 3}, {made.run, 5}}, "F:\\Возвращено", false);
    EXPECT_TRUE(outcomes[0].done) << outcomes[0].text;
    EXPECT_TRUE(outcomes[1].done) << outcomes[1].text;
    EXPECT_FALSE(outcomes[2].done) << "a folder of the virus is not put anywhere";
    EXPECT_EQ(Read("F:\\Возвращено\\x (из карантина).vbs"), kScript);
    EXPECT_EQ(Read("F:\\Возвращено\\x.vbs"), "taken");
    EXPECT_EQ(Read("F:\\Возвращено\\third.lnk"), kThirdLink);
    for (const char* folder : {"F:\\Нет такой", "F:\\Возвращено\\..\\..", "\\\\server\\share", "F:\\CON"})
        EXPECT_FALSE(quarantine.Restore({script}, folder, false)[0].done) << folder;
}

TEST(Win32Quarantine, DeletesOneShortcutInPlaceAndThenTheWholeRun) {
    const StickRun made = MakeStickRun(L"delete");
    Win32Quarantine quarantine(made.quarantine);
    const std::string bundlePath = made.runFolder + "\\shortcuts.bin";
    ASSERT_EQ(Read(bundlePath), kFirstLink + kSecondLink + kThirdLink);

    std::vector<Outcome> outcomes = quarantine.Delete({{made.run, 2}});
    ASSERT_TRUE(outcomes[0].done) << outcomes[0].text;
    EXPECT_EQ(outcomes[0].text, "Удалён из карантина навсегда: E:\\setup.lnk");
    EXPECT_EQ(Read(bundlePath), kFirstLink + std::string(kSecondLink.size(), '\0') + kThirdLink)
        << "the neighbours keep their bytes and places";
    Listing listing = quarantine.List();
    EXPECT_EQ(Find(listing, {made.run, 2})->state, ItemState::Deleted);
    EXPECT_EQ(Find(listing, {made.run, 3})->state, ItemState::Kept);
    EXPECT_FALSE(quarantine.Restore({{made.run, 2}}, "", false)[0].done);
    EXPECT_TRUE(quarantine.Restore({{made.run, 3}}, "", false)[0].done);
    EXPECT_EQ(Read("E:\\third.lnk"), kThirdLink) << "a neighbour still comes back whole";

    outcomes = quarantine.Delete({{made.run, 4}});
    ASSERT_TRUE(outcomes[0].done) << outcomes[0].text;
    EXPECT_FALSE(Exists(made.runFolder + "\\payload-1.bin"));
    EXPECT_TRUE(Exists(made.runFolder));

    outcomes = quarantine.Delete({{made.run, 1}, {made.run, 3}});
    for (const Outcome& outcome : outcomes) EXPECT_TRUE(outcome.done) << outcome.text;
    EXPECT_FALSE(Exists(made.runFolder)) << "a run whose items are all gone goes with its folder";
    EXPECT_THAT(quarantine.List().items, IsEmpty());
}

// Bytes that cannot be deleted keep their item: the record's line is taken back, and the run stays.
TEST(Win32Quarantine, ADeletionThatCannotRemoveTheBytesLeavesTheRecordAsItWas) {
    const StickRun made = MakeStickRun(L"delete-held");
    const std::string payload = made.runFolder + "\\payload-1.bin";
    const std::string recordBefore = Read(made.runFolder + "\\record.txt");
    Win32Quarantine quarantine(made.quarantine);
    {
        // Held open without sharing the deletion, as another program reading it would.
        const HANDLE held = CreateFileW(LongPath(payload).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const std::vector<Outcome> outcomes = quarantine.Delete({{made.run, 1}, {made.run, 2}, {made.run, 3},
                                                                 {made.run, 4}});
        CloseHandle(held);
        EXPECT_TRUE(outcomes[0].done);
        EXPECT_FALSE(outcomes[3].done) << outcomes[3].text;
        EXPECT_THAT(outcomes[3].text, HasSubstr("Не удалён из карантина: E:\\hid\\x.vbs"));
    }
    EXPECT_EQ(Read(payload), kScript);
    EXPECT_TRUE(Exists(made.runFolder)) << "a run with an item left stays";
    const Listing listing = quarantine.List();
    EXPECT_EQ(Find(listing, {made.run, 4})->state, ItemState::Kept);
    EXPECT_EQ(Find(listing, {made.run, 3})->state, ItemState::Deleted);
    EXPECT_TRUE(Read(made.runFolder + "\\record.txt").starts_with(recordBefore));
    EXPECT_THAT(Read(made.runFolder + "\\record.txt").substr(recordBefore.size()), Not(HasSubstr("удаление\t4")));

    EXPECT_TRUE(quarantine.Delete({{made.run, 4}})[0].done);
    EXPECT_FALSE(Exists(made.runFolder));
}

// The cure's run goes on after the window wrote to its record (the PC's start-up entries are taken
// one by one): neither overwrites the other's lines, and the offsets stay true.
TEST(Win32Quarantine, ARunThatGoesOnAfterARestoreKeepsBothRecords) {
    EmptyDrive('E');
    MakeFile("E:\\a.lnk", 0, kFirstLink);
    MakeFile("E:\\b.lnk", 0, kSecondLink);
    const std::string folderPath = Narrow(MakeScratchFolder(L"goes-on")) + "\\quarantine";
    QuarantineFolder folder(folderPath);
    folder.BeginRun('E');
    ASSERT_TRUE(folder.KeepShortcut("E:\\a.lnk", 4096));
    ASSERT_TRUE(folder.EndRun());
    ASSERT_TRUE(DeleteFileW(LongPath("E:\\a.lnk").c_str()));
    const std::string run = ListNames(folderPath).at(0);

    Win32Quarantine quarantine(folderPath);
    ASSERT_TRUE(quarantine.Restore({{run, 1}}, "", false)[0].done) << "the run's record is not held open";
    ASSERT_TRUE(folder.KeepShortcut("E:\\b.lnk", 4096));
    ASSERT_TRUE(folder.EndRun());
    EXPECT_EQ(folder.LastRecorded(), (ItemRef{run, 2}));

    const Listing listing = quarantine.List();
    EXPECT_THAT(listing.problems, IsEmpty());
    ASSERT_EQ(listing.items.size(), 2u);
    EXPECT_EQ(Find(listing, {run, 1})->state, ItemState::Restored);
    EXPECT_EQ(listing.Text(Find(listing, {run, 2})->where), "E:\\b.lnk");
    ASSERT_TRUE(DeleteFileW(LongPath("E:\\b.lnk").c_str()));
    ASSERT_TRUE(quarantine.Restore({{run, 2}}, "", false)[0].done);
    EXPECT_EQ(Read("E:\\b.lnk"), kSecondLink);
    EXPECT_EQ(Read("E:\\a.lnk"), kFirstLink);
}

TEST(Win32Quarantine, RefusesRunsOutsideItsOwnFolders) {
    const StickRun made = MakeStickRun(L"outside");
    Win32Quarantine quarantine(made.quarantine);
    const std::string outside = made.quarantine.substr(0, made.quarantine.rfind('\\')) + "\\elsewhere";
    MakeFolder(outside);
    WriteFileBytes(Widen(outside + "\\record.txt"), Read(made.runFolder + "\\record.txt"));
    WriteFileBytes(Widen(outside + "\\payload-1.bin"), "not the quarantine's");
    for (const std::string& run : {std::string("..\\elsewhere"), std::string(".."), made.run + "\\..\\..\\elsewhere",
                                   std::string("elsewhere"), std::string("2000-01-01 00-00-00 E")}) {
        EXPECT_FALSE(quarantine.Restore({{run, 4}}, "", false)[0].done) << run;
        EXPECT_FALSE(quarantine.Delete({{run, 4}})[0].done) << run;
        EXPECT_EQ(quarantine.Check({{run, 4}})[0].check, Destination::Check::Impossible) << run;
    }
    EXPECT_EQ(Read(outside + "\\payload-1.bin"), "not the quarantine's");
    EXPECT_FALSE(Exists("E:\\hid"));
}

TEST(Win32Quarantine, ADamagedRecordListsWhatItCan) {
    const StickRun made = MakeStickRun(L"damaged");
    const std::string recordPath = made.runFolder + "\\record.txt";
    const std::string record = Read(recordPath);
    // Cut inside the script's line, with junk after it.
    const size_t script = record.find("\tфайл\t");
    ASSERT_NE(script, std::string::npos);
    WriteFileBytes(Widen(recordPath), record.substr(0, script + 12) + std::string("\x00\xFF\x01junk", 8));
    // And a second run whose record is pure junk.
    MakeFolder(made.quarantine + "\\2026-01-01 00-00-00 F");
    WriteFileBytes(Widen(made.quarantine + "\\2026-01-01 00-00-00 F\\record.txt"), std::string(100000, '\xFF'));

    Win32Quarantine quarantine(made.quarantine);
    const Listing listing = quarantine.List();
    ASSERT_EQ(listing.items.size(), 4u) << "the three shortcuts and the cut line";
    EXPECT_EQ(Find(listing, {made.run, 3})->state, ItemState::Kept);
    EXPECT_EQ(Find(listing, {made.run, 4})->state, ItemState::Damaged);
    ASSERT_FALSE(listing.problems.empty());
    EXPECT_THAT(listing.problems[0], HasSubstr("Карантин «" + made.run + "»: строка"));
    EXPECT_THAT(listing.problems[0], HasSubstr("обрывается"));
    EXPECT_FALSE(quarantine.Restore({{made.run, 4}}, "", false)[0].done);
    EXPECT_TRUE(quarantine.Restore({{made.run, 3}}, "", false)[0].done);
}

}  // namespace
}  // namespace zorvel::quarantine

namespace zorvel::quarantine {
namespace {

// A move on the stick is a row of its run with nothing to put back or delete; the items recorded
// after it keep their numbers, and so the restores and deletions that name them.
TEST(Win32Quarantine, AMoveIsARowThatNamesNoItem) {
    EmptyDrive('E');
    MakeFile("E:\\x.vbs", kH, kScript);
    MakeFile("E:\\y.vbs", kH, "y");
    const std::string quarantine = Narrow(MakeScratchFolder(L"QuarantineMoves")) + "\\quarantine";
    QuarantineFolder folder(quarantine);
    folder.BeginRun('E');
    ASSERT_EQ(folder.QuarantineFile("E:\\x.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    ASSERT_TRUE(folder.RecordMove("E:\\\u00A0\\notes.txt", "E:\\notes (2).txt"));
    ASSERT_EQ(folder.QuarantineFile("E:\\y.vbs", "E:\\a.lnk"), QuarantineOutcome::Moved);
    ASSERT_TRUE(folder.EndRun());
    const std::string run = ListNames(quarantine).at(0);
    EXPECT_EQ(folder.LastRecorded(), (ItemRef{run, 2})) << "the move took no number";

    Win32Quarantine service(quarantine);
    const Listing listing = service.List();
    EXPECT_THAT(listing.problems, IsEmpty());
    const Item* move = Find(listing, {run, -1});
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->kind, ItemKind::Moved);
    EXPECT_EQ(listing.Text(move->where), "E:\\\u00A0\\notes.txt");
    EXPECT_EQ(listing.Text(move->restoredTo), "E:\\notes (2).txt");
    ASSERT_NE(Find(listing, {run, 2}), nullptr);
    EXPECT_EQ(listing.Text(Find(listing, {run, 2})->where), "E:\\y.vbs");

    EXPECT_EQ(service.Check({{run, -1}}).at(0).check, Destination::Check::Impossible);
    const auto restored = service.Restore({{run, -1}}, "", false);
    EXPECT_FALSE(restored.at(0).done);
    EXPECT_THAT(restored.at(0).text, HasSubstr("это перенос на самой флешке"));
    EXPECT_FALSE(service.Delete({{run, -1}}).at(0).done);
    EXPECT_TRUE(service.Delete({{run, 2}}).at(0).done);
    EXPECT_EQ(Read(quarantine + "\\" + run + "\\payload-1.bin"), kScript) << "the deletion took item 2, not 1";
    EXPECT_FALSE(Exists(quarantine + "\\" + run + "\\payload-2.bin"));
}

}  // namespace
}  // namespace zorvel::quarantine
