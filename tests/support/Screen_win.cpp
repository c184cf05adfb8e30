#include "tests/support/Screen_win.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "core/Utf16.h"
#include "forms/ResourcePicture.h"

namespace zorvel::testing {
namespace {

// A 32-bit top-down DIB section selected into a memory DC, for drawing and reading back.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!bitmap_) throw std::runtime_error("cannot make a drawing surface");
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    Pixels Read() const {
        GdiFlush();
        Pixels pixels(width_, height_);
        const auto* bits = static_cast<const uint32_t*>(bits_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) pixels.Set(x, y, bits[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF);
        return pixels;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace

Rgb RgbOf(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

Rgb SystemColour(int index) { return RgbOf(GetSysColor(index)); }

std::string Hex(Rgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

Pixels::Pixels(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

Pixels Pixels::Crop(int left, int top, int width, int height) const {
    Pixels part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (Contains(left + x, top + y)) part.Set(x, y, At(left + x, top + y));
    return part;
}

int Pixels::Count(Rgb colour) const { return Count(colour, RECT{0, 0, width_, height_}); }

int Pixels::Count(Rgb colour, const RECT& area) const {
    int found = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (Contains(x, y) && At(x, y) == colour) ++found;
    return found;
}

void Pixels::SaveBmp(const std::wstring& path) const {
    const int stride = (width_ * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride) * height_;
    info.biSize = sizeof info;
    info.biWidth = width_;
    info.biHeight = height_;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(static_cast<size_t>(stride), '\0');
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const Rgb colour = At(x, y);
            row[x * 3] = static_cast<char>(colour & 0xFF);
            row[x * 3 + 1] = static_cast<char>((colour >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<char>((colour >> 16) & 0xFF);
        }
        bytes += row;
    }
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
}

Pixels CaptureScreen() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    Canvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    return canvas.Read();
}

Pixels CaptureClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return CaptureScreen().Crop(origin.x, origin.y, client.right, client.bottom);
}

Pixels PixelsOf(HBITMAP bitmap) {
    BITMAP size{};
    if (!GetObjectW(bitmap, sizeof size, &size)) throw std::runtime_error("not a bitmap");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> bits(static_cast<size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, size.bmHeight, bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != size.bmHeight) throw std::runtime_error("cannot read a bitmap's pixels");
    Pixels pixels(size.bmWidth, size.bmHeight);
    for (int y = 0; y < size.bmHeight; ++y)
        for (int x = 0; x < size.bmWidth; ++x) pixels.Set(x, y, bits[static_cast<size_t>(y) * size.bmWidth + x] & 0xFFFFFF);
    return pixels;
}

Pixels ResourcePicture(const std::wstring& exePath, const wchar_t* name, Language language) {
    HMODULE module =
        LoadLibraryExW(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) throw std::runtime_error("cannot open " + Narrow(exePath));
    HBITMAP picture = nullptr;
    try {
        picture = forms::DecodeResourcePicture(module, name, language);
    } catch (...) {
        FreeLibrary(module);
        throw;
    }
    FreeLibrary(module);
    Pixels pixels = PixelsOf(picture);
    DeleteObject(picture);
    return pixels;
}

Pixels ButtonFrame(int width, int height, bool pressed) {
    Canvas canvas(width, height);
    RECT bounds{0, 0, width, height};
    DrawFrameControl(canvas.Dc(), &bounds, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    return canvas.Read();
}

Pixels SunkenEdge(int width, int height) {
    Canvas canvas(width, height);
    RECT bounds{0, 0, width, height};
    FillRect(canvas.Dc(), &bounds, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(canvas.Dc(), &bounds, EDGE_SUNKEN, BF_RECT);
    return canvas.Read();
}

std::string Differences(const Pixels& seen, int seenLeft, int seenTop, const Pixels& expected, const RECT& area,
                        int maxReported) {
    std::ostringstream report;
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const Rgb want = expected.At(x, y);
            if (want == kAnyColour) continue;
            const int sx = seenLeft + x;
            const int sy = seenTop + y;
            const bool inside = seen.Contains(sx, sy);
            if (inside && seen.At(sx, sy) == want) continue;
            if (differing++ < maxReported)
                report << "  at " << x << "," << y << ": expected " << Hex(want) << ", seen "
                       << (inside ? Hex(seen.At(sx, sy)) : std::string("nothing")) << "\n";
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ, the first:\n" + report.str();
}

std::string SaveForLooking(const Pixels& pixels, const std::string& name) {
    // The working directory is the test's build folder, which outlives the Wine session.
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"\\screen-" + Widen(name) + L".bmp";
    pixels.SaveBmp(path);
    return Narrow(path);
}

}  // namespace zorvel::testing
