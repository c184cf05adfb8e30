#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tray/TrayPlatform.h"
#include "tray/TrayPopupMenu.h"

namespace zorvel::tray::testing {

struct ShellCall {
    uint32_t command;
    NotifyIconRecord record;
};

// What the fake system saw and will answer. Outlives the component, so a test can look at
// what the destructor did.
struct FakeWorld {
    std::vector<std::string> log;  // every call and event, in order
    std::vector<ShellCall> shellCalls;
    bool shellAnswer = true;
    uint64_t window = 0x5150;
    uint32_t taskbarCreated = 0xC0DE;
    TPoint cursor{300, -20};
    uint64_t extractAnswer = 0xE0;
    uint64_t nextHandle = 0x100;
    std::function<void(TMessage&)> windowProc;
    bool windowAlive = false;

    // A message delivered to the hidden window; gives the window's answer.
    int64_t Send(uint32_t msg, uint64_t wParam, int64_t lParam) {
        TMessage message;
        message.Msg = msg;
        message.WParam = wParam;
        message.LParam = lParam;
        windowProc(message);
        return message.Result;
    }
};

inline std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// Behaves like TIcon: a handle is made from the picture data on demand.
class FakeIcon : public TrayIconImage {
public:
    explicit FakeIcon(FakeWorld& world, std::string name = "Icon") : world(world), name(std::move(name)) {}
    ~FakeIcon() override { world.log.push_back(name + " freed"); }

    uint64_t Handle() override {
        if (handle == 0 && picture != 0) handle = world.nextHandle++;
        return handle;
    }
    void SetHandle(uint64_t value) override {
        handle = value;
        picture = 0;
    }
    uint64_t ReleaseHandle() override {
        const uint64_t given = Handle();
        handle = 0;
        return given;
    }
    void Assign(const TrayIconImage* source) override {
        const auto* other = dynamic_cast<const FakeIcon*>(source);
        picture = other ? (other->picture != 0 ? other->picture : other->handle) : 0;
        handle = 0;
    }

    int picture = 0;  // nonzero: the icon has picture data
    uint64_t handle = 0;

private:
    FakeWorld& world;
    std::string name;
};

class FakeTrayPlatform : public TrayPlatform {
public:
    explicit FakeTrayPlatform(FakeWorld& world) : world(world) {}

    uint64_t AllocateHWnd(std::function<void(TMessage&)> windowProc) override {
        world.log.push_back("AllocateHWnd");
        world.windowProc = std::move(windowProc);
        world.windowAlive = true;
        return world.window;
    }
    void DeallocateHWnd(uint64_t window) override {
        world.log.push_back("DeallocateHWnd " + Hex(window));
        // The window's own destruction messages still arrive, and a late notification with them.
        world.Send(0x0002, 0, 0);  // WM_DESTROY
        world.Send(1101, 1, 517);
        world.Send(world.taskbarCreated, 0, 0);
        world.windowAlive = false;
    }
    uint32_t TaskbarCreatedMessage() override { return world.taskbarCreated; }
    bool ShellNotifyIcon(uint32_t command, const NotifyIconRecord& record) override {
        static const char* const names[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
        world.log.push_back(names[command]);
        world.shellCalls.push_back({command, record});
        return world.shellAnswer;
    }
    TPoint GetCursorPos() override { return world.cursor; }
    uint64_t ExtractIconFromFile(const std::string& fileName, int index) override {
        world.log.push_back("ExtractIcon " + fileName + " " + std::to_string(index));
        return world.extractAnswer;
    }
    std::unique_ptr<TrayIconImage> NewIcon() override { return std::make_unique<FakeIcon>(world); }
    void DestroyIcon(uint64_t handle) override { world.log.push_back("DestroyIcon " + Hex(handle)); }

private:
    FakeWorld& world;
};

class FakePopupMenu : public TrayPopupMenu {
public:
    explicit FakePopupMenu(FakeWorld& world) : world(world) {}
    void Popup(int x, int y) override { world.log.push_back("Popup " + std::to_string(x) + " " + std::to_string(y)); }

private:
    FakeWorld& world;
};

}  // namespace zorvel::tray::testing
