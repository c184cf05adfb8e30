#pragma once

#include <windows.h>
#include <taskschd.h>

#include <string>

namespace zorvel {

// An interface pointer released when it goes.
template <typename T>
struct ComPointer {
    T* pointer = nullptr;
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (pointer) pointer->Release();
    }
    T* operator->() const { return pointer; }
    T** Out() { return &pointer; }
};

// A BSTR freed when it goes.
struct ComText {
    BSTR text = nullptr;
    ComText() = default;
    explicit ComText(const std::wstring& from) : text(SysAllocStringLen(from.data(), static_cast<UINT>(from.size()))) {}
    ComText(const ComText&) = delete;
    ComText& operator=(const ComText&) = delete;
    ~ComText() { SysFreeString(text); }
    std::wstring Wide() const { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }
};

// The Task Scheduler as the current user sees it, through its COM interface. COM is initialised on
// the calling thread for as long as this lives, when the thread has none yet (apartment, as the
// shell's dialogs want); a thread that has it keeps its own model.
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The root folder "\"; null when the service cannot be reached.
    ITaskFolder* Root() const { return root_.pointer; }

private:
    bool uninitialize_ = false;
    ComPointer<ITaskService> service_;
    ComPointer<ITaskFolder> root_;
};

// Registers the task at `path` ("\Folder\Name") from its definition (UTF-8 XML), never over one
// that is there. Empty when done, else the program's words.
std::string RegisterTaskFromXml(const std::string& path, const std::string& xml);

}  // namespace zorvel
