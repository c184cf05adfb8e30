#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/windows/resources/ResourceModule_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::test {
namespace {

#pragma pack(push, 2)
struct GroupHeader {
    uint16_t reserved, type, count;
};
struct GroupEntry {
    uint8_t width, height, colorCount, reserved;
    uint16_t planes, bitCount;
    uint32_t bytesInRes;
    uint16_t id;
};
#pragma pack(pop)

struct IconImage {
    GroupEntry entry;
    std::span<const uint8_t> bytes;
};

std::vector<IconImage> MainIconImages() {
    auto group = ResourceBytes(RT_GROUP_ICON, resources::MainIcon);
    if (group.size() < sizeof(GroupHeader)) return {};
    GroupHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    if (header.type != 1 || group.size() < sizeof header + header.count * sizeof(GroupEntry)) return {};
    std::vector<IconImage> images;
    for (int i = 0; i < header.count; ++i) {
        IconImage image;
        std::memcpy(&image.entry, group.data() + sizeof header + i * sizeof(GroupEntry), sizeof(GroupEntry));
        image.bytes = ResourceBytes(RT_ICON, MAKEINTRESOURCEW(image.entry.id));
        images.push_back(image);
    }
    return images;
}

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(MainIcon, HoldsSixImagesLargestFirstAll32Bit) {
    auto images = MainIconImages();
    ASSERT_EQ(images.size(), 6u);
    const int sizes[] = {256, 128, 48, 32, 24, 16};
    for (size_t i = 0; i < images.size(); ++i) {
        const GroupEntry& e = images[i].entry;
        SCOPED_TRACE(sizes[i]);
        EXPECT_EQ(e.width, sizes[i] % 256);  // 256 is stored as 0
        EXPECT_EQ(e.height, sizes[i] % 256);
        EXPECT_EQ(e.colorCount, 0);
        EXPECT_EQ(e.planes, 1);
        EXPECT_EQ(e.bitCount, 32);
        EXPECT_EQ(images[i].bytes.size(), e.bytesInRes);
    }
}

TEST(MainIcon, LargestImageIsPngWithAlpha) {
    auto images = MainIconImages();
    ASSERT_FALSE(images.empty());
    auto png = images[0].bytes;
    ASSERT_GE(png.size(), 33u);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_EQ(std::memcmp(png.data(), signature, 8), 0);
    ASSERT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(BigEndian32(png.data() + 16), 256u);
    EXPECT_EQ(BigEndian32(png.data() + 20), 256u);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 6);  // colour with alpha
}

// The smaller images are 32-bit DIBs with their AND mask; the button is round, so the corner
// is transparent and the centre opaque.
TEST(MainIcon, SmallerImagesAreAlphaBitmapsOnATransparentGround) {
    auto images = MainIconImages();
    ASSERT_EQ(images.size(), 6u);
    for (size_t i = 1; i < images.size(); ++i) {
        const int size = images[i].entry.width;
        SCOPED_TRACE(size);
        auto dib = images[i].bytes;
        const size_t colourBytes = size_t(size) * size * 4;
        const size_t maskStride = (size + 31) / 32 * 4;
        ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + colourBytes + maskStride * size);
        BITMAPINFOHEADER header;
        std::memcpy(&header, dib.data(), sizeof header);
        EXPECT_EQ(header.biSize, sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(header.biHeight, 2 * size);
        EXPECT_EQ(header.biBitCount, 32);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));

        const uint8_t* colours = dib.data() + sizeof header;  // bottom-up BGRA
        const uint8_t* mask = colours + colourBytes;
        auto alpha = [&](int x, int y) { return colours[(size_t(size - 1 - y) * size + x) * 4 + 3]; };
        auto masked = [&](int x, int y) { return (mask[(size - 1 - y) * maskStride + x / 8] >> (7 - x % 8)) & 1; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(masked(0, 0), 1);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(masked(size / 2, size / 2), 0);
    }
}

TEST(MainIcon, LoadsAtTheSizesWindowsAskFor) {
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(LoadImageW(ModuleUnderTest(), resources::MainIcon, IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace zorvel::test
