#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/resources/ResourceModule_win.h"

namespace zorvel::test {
namespace {

// One node of the version record: a key, a value and the nodes inside it.
struct VersionNode {
    std::wstring key;
    uint16_t type = 0;  // 1: the value is text
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;

    std::wstring Text() const {
        std::wstring text(value.size() / 2, L'\0');
        std::memcpy(text.data(), value.data(), text.size() * 2);
        return text;
    }
};

size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Every node starts on a four-byte boundary counted from the start of the record; a node's
// length covers its key, value and children.
VersionNode ParseNode(std::span<const uint8_t> record, size_t offset) {
    auto word = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, record.data() + at, 2);
        return v;
    };
    const size_t length = word(offset);
    const size_t valueLength = word(offset + 2);
    VersionNode node;
    node.type = word(offset + 4);
    size_t at = offset + 6;
    while (word(at) != 0) {
        node.key.push_back(static_cast<wchar_t>(word(at)));
        at += 2;
    }
    at = Align4(at + 2);
    const size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    node.value.assign(record.begin() + at, record.begin() + at + valueBytes);
    at = Align4(at + valueBytes);
    const size_t end = offset + length;
    while (at < end) {
        node.children.push_back(ParseNode(record, at));
        at = Align4(at + word(at));
    }
    return node;
}

class VersionRecord : public ::testing::Test {
protected:
    void SetUp() override {
        auto bytes = ResourceBytes(RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO));
        ASSERT_FALSE(bytes.empty()) << "no version record";
        root = ParseNode(bytes, 0);
    }
    VersionNode root;
};

TEST_F(VersionRecord, FixedPartGivesVersionsFlagsAndKind) {
    ASSERT_EQ(root.key, L"VS_VERSION_INFO");
    ASSERT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, root.value.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, 4u);  // VOS__WINDOWS32
    EXPECT_EQ(fixed.dwFileType, 1u);  // VFT_APP
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS, 0u);
    EXPECT_EQ(fixed.dwFileDateLS, 0u);
}

TEST_F(VersionRecord, RussianStringTableHoldsEveryKeyInOrder) {
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& strings = root.children[0];
    ASSERT_EQ(strings.key, L"StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    const VersionNode& table = strings.children[0];
    EXPECT_EQ(table.key, L"041904E3");

    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"CompanyName", L"Kalmet"},
        {L"FileDescription", L""},
        {L"FileVersion", L"1.0.0.0"},
        {L"InternalName", L""},
        {L"LegalCopyright", L""},
        {L"LegalTrademarks", L""},
        {L"OriginalFilename", L"Зорвель"},
        {L"ProductName", L"Зорвель"},
        {L"ProductVersion", L"1.0.0.0"},
        {L"Comments", L""},
    };
    std::vector<std::pair<std::wstring, std::wstring>> actual;
    for (const VersionNode& entry : table.children) {
        EXPECT_EQ(entry.type, 1) << "not text: " << testing::PrintToString(entry.key);
        std::wstring text = entry.Text();
        // Readers take the text up to its terminator, so there must be one.
        EXPECT_TRUE(!text.empty() && text.back() == L'\0') << "unterminated: " << testing::PrintToString(entry.key);
        if (!text.empty() && text.back() == L'\0') text.pop_back();
        actual.emplace_back(entry.key, text);
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(VersionRecord, TranslationIsRussianInCodePage1251) {
    ASSERT_EQ(root.children.size(), 2u);
    const VersionNode& variables = root.children[1];
    ASSERT_EQ(variables.key, L"VarFileInfo");
    ASSERT_EQ(variables.children.size(), 1u);
    const VersionNode& translation = variables.children[0];
    EXPECT_EQ(translation.key, L"Translation");
    EXPECT_THAT(translation.value, ::testing::ElementsAre(0x19, 0x04, 0xE3, 0x04));
}

TEST_F(VersionRecord, IsStoredInRussianAndReadableThroughTheVersionApi) {
    HMODULE module = ModuleUnderTest();
    EXPECT_NE(FindResourceExW(module, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                              MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)),
              nullptr);

    const std::wstring path = ModuleUnderTestPath();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    const auto* pair = static_cast<const WORD*>(value);
    EXPECT_EQ(pair[0], 0x0419);
    EXPECT_EQ(pair[1], 0x04E3);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\041904E3\\OriginalFilename", &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"Зорвель");
}

}  // namespace
}  // namespace zorvel::test
