// Prints how long the form layer's list takes in the 100,000 lines a start-up can load, against a
// bare list box taking the same lines, ready made in UTF-16, with its redrawing off (the floor), and what the widths of
// those lines cost on their own: summed from the face's advance widths as the list does, and laid
// out one by one by the system. Wall and processor time of this thread, medians of the runs.
//   tools/wine-session tools/wine-run build/windows/bench/forms/list_bench.exe [runs]

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/TextLines.h"
#include "core/Utf16.h"
#include "forms/Font.h"
#include "forms/Form.h"
#include "forms/LineMeter.h"
#include "forms/ListBox.h"

namespace {

using namespace zorvel;
using namespace zorvel::forms;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 100000;
const TBounds kBounds{8, 8, 209, 240};  // the Files list's size

class BenchWindow : public TForm {
public:
    BenchWindow() : TForm(Definition()) { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

private:
    static TFormDefinition Definition() {
        TFormDefinition definition;
        definition.className = L"ListBenchWindow";
        definition.clientWidth = 225;
        definition.clientHeight = 256;
        return definition;
    }
};

// As the start-up benchmark writes them into window.ini, and as window.ini's load gives them.
TextLines Lines() {
    TextLines lines;
    for (int i = 1; i <= kLines; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "E:\\Папка %05d\\file%05d.dat", i % 997, i);
        lines.push_back(line);
    }
    return lines;
}

double ThreadProcessorSeconds() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart);
    };
    return (ticks(kernel) + ticks(user)) / 1e7;
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> processor;
};

void Time(Figures& figures, const std::function<void()>& work) {
    const double processor = ThreadProcessorSeconds();
    const auto start = Clock::now();
    work();
    figures.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    figures.processor.push_back(ThreadProcessorSeconds() - processor);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Print(const char* what, const Figures& figures) {
    std::printf("  %-52s %.3f s wall, %.3f s processor\n", what, Median(figures.wall), Median(figures.processor));
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const TextLines lines = Lines();
    std::vector<std::wstring> wide;
    for (const std::string_view line : lines) wide.push_back(Widen(line));
    const TFont font;
    HFONT handle = FontHandle(font);

    Figures bare, listBox, summed, laidOut;
    for (int run = 0; run < runs; ++run) {
        {
            BenchWindow window;
            HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT |
                                            LBS_NOTIFY,
                                        kBounds.left, kBounds.top, kBounds.width, kBounds.height, window.Handle(),
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
            Time(bare, [&] {
                SendMessageW(list, LB_INITSTORAGE, wide.size(), wide.size() * 64);
                SendMessageW(list, WM_SETREDRAW, FALSE, 0);
                for (const std::wstring& line : wide) {
                    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
                }
                SendMessageW(list, WM_SETREDRAW, TRUE, 0);
            });
            Pump();
        }
        {
            BenchWindow window;
            TListBox list(window, TListBox::Settings{.bounds = kBounds, .font = &font});
            Time(listBox, [&] { list.AddItems(lines); });
            Pump();
        }
        long long total = 0;
        Time(summed, [&] {
            LineMeter meter(handle);
            for (const std::wstring& line : wide) total += meter.Width(line);
        });
        Time(laidOut, [&] {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ previous = SelectObject(dc, handle);
            for (const std::wstring& line : wide) {
                SIZE size{};
                GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
                total -= size.cx;
            }
            SelectObject(dc, previous);
            DeleteDC(dc);
        });
        if (total != 0) std::printf("  the summed widths differ from the system's by %lld pixels\n", total);
    }
    std::printf("%d lines into a list of the Files list's size, %d runs (medians)\n", kLines, runs);
    Print("bare list box, redrawing off (floor)", bare);
    Print("TListBox::AddItems (lines and the widest width)", listBox);
    Print("the widths alone, summed from advance widths", summed);
    Print("the widths alone, each line laid out by the system", laidOut);
    return 0;
}
