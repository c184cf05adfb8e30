#include "cure/ShellLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cure/LinkBytes.h"
#include "tests/cure/LinkFileBuilder.h"

namespace zorvel::cure {
namespace {

using namespace linkfile;

// Every field in one line, for comparisons that show what differs.
std::string Fields(const std::optional<ShellLink>& link) {
    if (!link) return "(unreadable)";
    return "idList=" + link->idListPath + " linkInfo=" + link->linkInfoPath + " environment=" + link->environmentPath +
           " relative=" + link->relativePath + " workingDir=" + link->workingDir + " arguments=" + link->arguments;
}

void PutLe32(std::string& bytes, size_t at, uint32_t value) { bytes.replace(at, 4, Le32(value)); }
void PutLe16(std::string& bytes, size_t at, uint32_t value) { bytes.replace(at, 2, Le16(value)); }

constexpr size_t kHeaderSize = 0x4C;

// A link with every part: the ID list, link info, all five strings, two extra data blocks.
LinkFile FullLink() {
    LinkFile file;
    file.idList =
        IdList({RootItem(), DriveItem("E:\\"), FileItem("DIR", "dir", 9, 0x31), FileItem("FILE.VBS", "file.vbs")});
    LinkInfoParts info;
    info.base = "E:\\dir\\file.vbs";
    file.linkInfo = LinkInfo(info);
    file.strings = {{kHasName, "Флешка"},
                    {kHasRelativePath, ".\\dir\\file.vbs"},
                    {kHasWorkingDir, "E:\\dir"},
                    {kHasArguments, "/c start file.vbs"},
                    {kHasIconLocation, "%SystemRoot%\\system32\\shell32.dll"}};
    file.extraBlocks = {CodePageBlock(),
                        EnvironmentBlock("%windir%\\system32\\cmd.exe", "%windir%\\system32\\cmd.exe")};
    file.extraFlags = kHasExpString;
    return file;
}

const std::string kFullLinkFields =
    "idList=E:\\dir\\file.vbs linkInfo=E:\\dir\\file.vbs environment=%windir%\\system32\\cmd.exe "
    "relative=.\\dir\\file.vbs workingDir=E:\\dir arguments=/c start file.vbs";

TEST(ShellLink, ReadsEveryPartOfAFullLink) { EXPECT_EQ(Fields(ReadShellLink(FullLink().Bytes())), kFullLinkFields); }

TEST(ShellLink, AHeaderAloneIsALinkWithNothingInIt) {
    LinkFile file;
    EXPECT_EQ(Fields(ReadShellLink(file.Bytes())), Fields(ShellLink{}));
    file.terminalBlock = false;  // some writers stop right after the strings
    EXPECT_EQ(Fields(ReadShellLink(file.Bytes())), Fields(ShellLink{}));
}

TEST(ShellLink, EachStringLandsInItsFieldInUnicodeAndInWindows1251) {
    for (const bool unicode : {true, false}) {
        LinkFile file;
        file.unicode = unicode;
        file.strings = {{kHasName, "описание"},
                        {kHasRelativePath, ".\\Папка\\файл.vbs"},
                        {kHasWorkingDir, "E:\\Папка"},
                        {kHasArguments, "/c start \"\" \"Папка\\файл.vbs\""},
                        {kHasIconLocation, "значок.ico"}};
        const std::optional<ShellLink> link = ReadShellLink(file.Bytes());
        ASSERT_TRUE(link) << unicode;
        EXPECT_EQ(link->relativePath, ".\\Папка\\файл.vbs") << unicode;
        EXPECT_EQ(link->workingDir, "E:\\Папка") << unicode;
        EXPECT_EQ(link->arguments, "/c start \"\" \"Папка\\файл.vbs\"") << unicode;
    }
}

TEST(ShellLink, StringsWithoutTheOthersAndTheirOwnEncodings) {
    // Arguments alone (its place depends on which strings precede it), the ANSI bytes written out.
    LinkFile ansi;
    ansi.unicode = false;
    std::string bytes = ansi.Bytes();
    PutLe32(bytes, 20, kHasArguments);
    bytes.insert(kHeaderSize, Le16(6) + "\xEF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(Fields(ReadShellLink(bytes)), "idList= linkInfo= environment= relative= workingDir= arguments=привет");

    // The system reads a string up to its first NUL, whatever its count says.
    LinkFile cut;
    cut.strings = {{kHasArguments, std::string("/c x.vbs\0hidden", 15)}};
    EXPECT_EQ(ReadShellLink(cut.Bytes())->arguments, "/c x.vbs");
}

struct IdListCase {
    const char* name;
    std::vector<std::string> items;
    std::string path;
};

TEST(ShellLinkIdList, ADrivePathIsSpelledFromTheItems) {
    std::string notWine = FileItem("F.VBS", "файл.vbs", 0);
    notWine[notWine.size() - 2] += 2;
    const IdListCase cases[] = {
        {"long names",
         {RootItem(), DriveItem("E:\\"), FileItem("DIR", "dir", 9, 0x31), FileItem("FILE~1.VBS", "file.vbs")},
         "E:\\dir\\file.vbs"},
        {"version 3 block",
         {RootItem(), DriveItem("E:\\"), FileItem("PAPKA", "Папка", 3, 0x31), FileItem("F.VBS", "файл.vbs", 3)},
         "E:\\Папка\\файл.vbs"},
        {"version 7 block", {RootItem(), DriveItem("E:\\"), FileItem("F.VBS", "файл.vbs", 7)}, "E:\\файл.vbs"},
        {"version 8 block", {RootItem(), DriveItem("E:\\"), FileItem("F.VBS", "файл.vbs", 8)}, "E:\\файл.vbs"},
        {"odd and even short names",
         {RootItem(), DriveItem("E:\\"), FileItem("AB", "long ab"), FileItem("ABC", "long abc")},
         "E:\\long ab\\long abc"},
        {"short names only",
         {RootItem(), DriveItem("E:\\"), FileItem("DIR", "", 9, 0x31), FileItem("ФАЙЛ.VBS")},
         "E:\\DIR\\ФАЙЛ.VBS"},
        {"Unicode short name", {RootItem(), DriveItem("E:\\"), FileItem("Юникод.vbs", "", 9, 0x36)}, "E:\\Юникод.vbs"},
        {"an extension block of another kind",
         {RootItem(), DriveItem("E:\\"), FileItem("F.VBS", "файл.vbs", 2)},
         "E:\\F.VBS"},
        {"Wine's block",
         {RootItem(), DriveItem("E:\\", '\x23'), FileItem("?????", "Папка", 0, 0x31),
          FileItem("????.vbs", "файл.vbs", 0)},
         "E:\\Папка\\файл.vbs"},
        {"a block like Wine's that does not point back", {RootItem(), DriveItem("E:\\"), notWine}, "E:\\F.VBS"},
        {"the drive alone", {RootItem(), DriveItem("E:\\")}, "E:\\"},
        {"another volume type", {RootItem(), DriveItem("g:\\", '\x23'), FileItem("X.VBS")}, "g:\\X.VBS"},
    };
    for (const IdListCase& c : cases) {
        LinkFile file;
        file.idList = IdList(c.items);
        file.strings = {{kHasArguments, "after"}};
        const std::optional<ShellLink> link = ReadShellLink(file.Bytes());
        ASSERT_TRUE(link) << c.name;
        EXPECT_EQ(link->idListPath, c.path) << c.name;
        EXPECT_EQ(link->arguments, "after") << c.name;
    }
}

TEST(ShellLinkIdList, AListThatLeadsElsewhereOrIsNotUnderstoodGivesNoPath) {
    std::string unknownType = FileItem("X.VBS");
    unknownType[2] = '\x71';
    std::string sizePastList = FileItem("X.VBS");
    sizePastList[0] = '\x40';
    std::string driveWithoutSeparator = DriveItem("E:");
    const IdListCase cases[] = {
        {"control panel", {RootItem(kControlPanel), Item(std::string("\x71\x00", 2) + std::string(30, 'c'))}, ""},
        {"root alone", {RootItem()}, ""},
        {"no root", {DriveItem("E:\\"), FileItem("X.VBS")}, ""},
        {"drive without separator", {RootItem(), driveWithoutSeparator}, ""},
        {"an item of an unknown type", {RootItem(), DriveItem("E:\\"), unknownType}, ""},
        {"parent folder", {RootItem(), DriveItem("E:\\"), FileItem("DIR", "..", 9, 0x31), FileItem("X.VBS")}, ""},
        {"separator in a name", {RootItem(), DriveItem("E:\\"), FileItem("X", "dir\\x.vbs")}, ""},
        {"a short name the system could not convert", {RootItem(), DriveItem("E:\\"), FileItem("????.vbs")}, ""},
        {"a control character in a name", {RootItem(), DriveItem("E:\\"), FileItem("x", "x\ty.vbs")}, ""},
        {"stream in a name", {RootItem(), DriveItem("E:\\"), FileItem("X", "x.txt:x.vbs")}, ""},
        {"empty name", {RootItem(), DriveItem("E:\\"), FileItem("")}, ""},
        {"an item running past the list", {RootItem(), DriveItem("E:\\"), sizePastList}, ""},
        {"an item of one byte", {RootItem(), DriveItem("E:\\"), Le16(1) + "x"}, ""},
        {"a short name without its NUL",
         {RootItem(), DriveItem("E:\\"), Item(std::string("\x32\x00", 2) + std::string(12, 'n'))},
         ""},
    };
    for (const IdListCase& c : cases) {
        LinkFile file;
        file.idList = IdList(c.items);
        file.strings = {{kHasArguments, "after"}};
        const std::optional<ShellLink> link = ReadShellLink(file.Bytes());
        ASSERT_TRUE(link) << c.name;
        EXPECT_EQ(link->idListPath, c.path) << c.name;
        EXPECT_EQ(link->arguments, "after") << c.name;
    }

    // A list without its terminal item inside the list's size.
    LinkFile file;
    file.idList = IdList({RootItem(), DriveItem("E:\\")});
    file.idList.resize(file.idList.size() - 2);
    PutLe16(file.idList, 0, static_cast<uint32_t>(file.idList.size() - 2));
    file.strings = {{kHasArguments, "after"}};
    EXPECT_EQ(Fields(ReadShellLink(file.Bytes())),
              "idList= linkInfo= environment= relative= workingDir= arguments=after");
}

TEST(ShellLinkIdList, NoMoreThan256ItemsAreWalked) {
    for (const size_t items : {256, 257}) {
        std::vector<std::string> list = {RootItem(), DriveItem("E:\\")};
        std::string path = "E:\\";
        while (list.size() < items) {
            list.push_back(FileItem("A", "", 9, 0x31));
            path += path.size() == 3 ? "A" : "\\A";
        }
        LinkFile file;
        file.idList = IdList(list);
        EXPECT_EQ(ReadShellLink(file.Bytes())->idListPath, items == 256 ? path : "") << items;
    }
}

TEST(ShellLink, APathLongerThanTheCapIsNoPath) {
    // "€" is one byte in Windows-1251 and three in UTF-8: "E:\" and 32766 of them fill the cap.
    for (const size_t euros : {32766, 32767}) {
        std::string name;
        for (size_t i = 0; i < euros; ++i) name += "€";
        const bool fits = 3 + name.size() <= kMaxLinkPathBytes;
        EXPECT_EQ(fits, euros == 32766);

        LinkFile idList;
        idList.idList = IdList({RootItem(), DriveItem("E:\\"), FileItem(name)});
        EXPECT_EQ(ReadShellLink(idList.Bytes())->idListPath, fits ? "E:\\" + name : "") << euros;

        LinkFile info;
        LinkInfoParts parts;
        parts.base = "E:\\";
        parts.suffix = name;
        info.linkInfo = LinkInfo(parts);
        EXPECT_EQ(ReadShellLink(info.Bytes())->linkInfoPath, fits ? "E:\\" + name : "") << euros;
    }
}

LinkInfoParts Parts(const std::string& base, const std::string& suffix, uint32_t flags = 0x1) {
    LinkInfoParts parts;
    parts.base = base;
    parts.suffix = suffix;
    parts.flags = flags;
    return parts;
}

TEST(ShellLinkInfo, TheLocalBasePathJoinedWithTheSuffix) {
    LinkInfoParts unicode = Parts("E:\\ANSI\\", "ansi.vbs");
    unicode.withUnicode = true;
    unicode.unicodeBase = "E:\\Юникод\\";
    unicode.unicodeSuffix = "файл.vbs";
    // U+1F600 split between the two: its high surrogate ends the base, its low one starts the suffix.
    LinkInfoParts splitPair = Parts("E:\\", "x");
    splitPair.withUnicode = true;
    splitPair.unicodeBase = "E:\\\xED\xA0\xBD";
    splitPair.unicodeSuffix = "\xED\xB8\x80.vbs";
    const struct {
        const char* name;
        LinkInfoParts parts;
        uint32_t extraFlags;
        std::string path;
    } cases[] = {
        {"ANSI in Windows-1251", Parts("E:\\Папка\\", "файл.vbs"), 0, "E:\\Папка\\файл.vbs"},
        {"whole path in the base", Parts("E:\\dir\\file.vbs", ""), 0, "E:\\dir\\file.vbs"},
        {"no doubled backslash", Parts("E:\\dir\\", "\\file.vbs"), 0, "E:\\dir\\file.vbs"},
        {"Unicode preferred", unicode, 0, "E:\\Юникод\\файл.vbs"},
        {"a surrogate pair split between base and suffix", splitPair, 0, "E:\\\xF0\x9F\x98\x80.vbs"},
        {"network path only", Parts("E:\\dir\\", "file.vbs", 0x2), 0, ""},
        {"ignored by its flag", Parts("E:\\dir\\", "file.vbs"), kForceNoLinkInfo, ""},
    };
    for (const auto& c : cases) {
        LinkFile file;
        file.linkInfo = LinkInfo(c.parts);
        file.extraFlags = c.extraFlags;
        file.strings = {{kHasArguments, "after"}};
        const std::optional<ShellLink> link = ReadShellLink(file.Bytes());
        ASSERT_TRUE(link) << c.name;
        EXPECT_EQ(link->linkInfoPath, c.path) << c.name;
        EXPECT_EQ(link->arguments, "after") << c.name;
    }
}

TEST(ShellLinkExtraData, TheEnvironmentBlockGivesItsUnicodeTargetElseItsAnsiOne) {
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::string path;
    } cases[] = {
        {"Unicode", {EnvironmentBlock("%windir%\\ansi.exe", "%windir%\\Юникод.exe")}, "%windir%\\Юникод.exe"},
        {"ANSI when Unicode is empty", {EnvironmentBlock("%windir%\\Папка\\x.exe", "")}, "%windir%\\Папка\\x.exe"},
        {"behind other blocks",
         {CodePageBlock(), CodePageBlock(), EnvironmentBlock("", "%TEMP%\\x.vbs")},
         "%TEMP%\\x.vbs"},
        {"none", {CodePageBlock()}, ""},
    };
    for (const Case& c : cases) {
        LinkFile file;
        file.extraBlocks = c.blocks;
        EXPECT_EQ(Fields(ReadShellLink(file.Bytes())),
                  "idList= linkInfo= environment=" + c.path + " relative= workingDir= arguments=")
            << c.name;
    }
}

TEST(ShellLinkExtraData, NoMoreThan64Blocks) {
    LinkFile file;
    file.extraBlocks.assign(63, CodePageBlock());
    file.extraBlocks.push_back(EnvironmentBlock("", "%TEMP%\\x.vbs"));
    EXPECT_EQ(ReadShellLink(file.Bytes())->environmentPath, "%TEMP%\\x.vbs");
    file.extraBlocks.insert(file.extraBlocks.begin(), CodePageBlock());
    EXPECT_FALSE(ReadShellLink(file.Bytes()));
}

TEST(ShellLink, NoMoreThanTheLimitIsRead) {
    LinkFile file;
    file.terminalBlock = false;
    const size_t blockSize = kMaxShellLinkBytes - file.Bytes().size();
    file.extraBlocks = {Le32(static_cast<uint32_t>(blockSize)) + Le32(0xA0000099) + std::string(blockSize - 8, 'x')};
    ASSERT_EQ(file.Bytes().size(), kMaxShellLinkBytes);
    EXPECT_TRUE(ReadShellLink(file.Bytes()));
    file.terminalBlock = true;
    EXPECT_FALSE(ReadShellLink(file.Bytes()));
}

TEST(ShellLink, UnreadableInputs) {
    const LinkFile full = FullLink();
    const std::string good = full.Bytes();
    const size_t idListAt = kHeaderSize;
    const size_t linkInfoAt = idListAt + full.idList.size();
    const size_t stringsAt = linkInfoAt + full.linkInfo.size();
    const size_t extraAt = good.size() - 4 - full.extraBlocks[0].size() - full.extraBlocks[1].size();
    const auto patched32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        PutLe32(bytes, at, value);
        return bytes;
    };
    const auto patched16 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        PutLe16(bytes, at, value);
        return bytes;
    };
    std::string wrongClsid = good;
    wrongClsid[19] = '\x47';
    std::string baseWithoutNul = good;
    baseWithoutNul.replace(linkInfoAt + full.linkInfo.size() - 2, 2,
                           "xx");  // the suffix's last two bytes: "" and its NUL

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a short header", good.substr(0, kHeaderSize - 1)},
        {"header size 0x4D", patched32(0, 0x4D)},
        {"another class id", wrongClsid},
        {"ID list size past the end", patched16(idListAt, 0xFFFF)},
        {"link info size past the end", patched32(linkInfoAt, 0x100000)},
        {"link info size too small for its header", patched32(linkInfoAt, 8)},
        {"link info header past the link info",
         patched32(linkInfoAt + 4, static_cast<uint32_t>(full.linkInfo.size() + 1))},
        {"link info header too small", patched32(linkInfoAt + 4, 0x18)},
        {"local base path offset past the link info", patched32(linkInfoAt + 16, 0x7FFFFFFF)},
        {"suffix offset past the link info", patched32(linkInfoAt + 24, static_cast<uint32_t>(full.linkInfo.size()))},
        {"a link info string without its NUL", baseWithoutNul},
        {"string count past the end", patched16(stringsAt, 0xFFFF)},
    };
    for (const auto& c : cases) EXPECT_EQ(Fields(ReadShellLink(c.bytes)), "(unreadable)") << c.name;

    // The shell runs these: what comes before the extra data's first block that does not fit is read.
    const std::string beforeExtraData =
        "idList=E:\\dir\\file.vbs linkInfo=E:\\dir\\file.vbs environment= "
        "relative=.\\dir\\file.vbs workingDir=E:\\dir arguments=/c start file.vbs";
    const struct {
        const char* name;
        std::string bytes;
        std::string fields;
    } readable[] = {
        {"extra block size past the end", patched32(extraAt, 0x10000), beforeExtraData},
        {"extra block size past the largest size", patched32(extraAt, 0xFFFFFFFF), beforeExtraData},
        {"extra block too small for its signature", patched32(extraAt, 5), beforeExtraData},
        {"a partial terminal block", good.substr(0, good.size() - 2), kFullLinkFields},
        {"stray bytes after the last block", good.substr(0, good.size() - 4) + "\x01\x02\x03", kFullLinkFields},
        {"stray bytes where a size would be", good.substr(0, good.size() - 4) + "\x07\0\0\0junk", kFullLinkFields},
    };
    for (const auto& c : readable) EXPECT_EQ(Fields(ReadShellLink(c.bytes)), c.fields) << c.name;

    // The link info's Unicode offsets, past its end.
    LinkInfoParts unicode;
    unicode.base = "E:\\a";
    unicode.withUnicode = true;
    unicode.unicodeBase = "E:\\b";
    for (const size_t field : {28, 32}) {
        LinkFile file;
        file.linkInfo = LinkInfo(unicode);
        PutLe32(file.linkInfo, field, static_cast<uint32_t>(file.linkInfo.size() - 1));
        EXPECT_FALSE(ReadShellLink(file.Bytes())) << field;
    }
}

TEST(ShellLink, ATruncationInsideTheExtraDataKeepsWhatCameBefore) {
    const LinkFile full = FullLink();
    const std::string bytes = full.Bytes();
    const size_t firstBlockAt = bytes.size() - 4 - full.extraBlocks[0].size() - full.extraBlocks[1].size();
    const std::string withoutEnvironment =
        "idList=E:\\dir\\file.vbs linkInfo=E:\\dir\\file.vbs environment= "
        "relative=.\\dir\\file.vbs workingDir=E:\\dir arguments=/c start file.vbs";
    for (size_t length = 0; length < bytes.size(); ++length) {
        const std::optional<ShellLink> link = ReadShellLink(std::string_view(bytes).substr(0, length));
        if (length >= firstBlockAt && length < bytes.size() - 4) {
            EXPECT_EQ(Fields(link), withoutEnvironment) << length;
        } else if (length >= bytes.size() - 4) {
            EXPECT_EQ(Fields(link), kFullLinkFields) << length;
        } else {
            EXPECT_FALSE(link) << length;
        }
    }
    EXPECT_EQ(Fields(ReadShellLink(bytes)), kFullLinkFields);
    EXPECT_EQ(Fields(ReadShellLink(bytes + "anything after the terminal block")), kFullLinkFields);
}

}  // namespace
}  // namespace zorvel::cure
