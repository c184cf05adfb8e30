#pragma once

#include <windows.h>

#include "windows/QuarantineAsker.h"

namespace zorvel::windows {

// The system's message boxes, captioned with the program's title and owned by the window they
// come from, so that it waits for them; the system's folder picker.
class SystemQuarantineAsker : public QuarantineAsker {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    bool AskYesNo(const std::string& text) override;
    void Tell(const std::string& text) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> PickFolder(const std::string& title) override;

private:
    HWND owner_ = nullptr;
};

}  // namespace zorvel::windows
