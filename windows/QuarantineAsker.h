#pragma once

#include <optional>
#include <string>

namespace zorvel::windows {

// What the quarantine window asks the user and tells them: its boxes and the folder picker. The
// program's are the system's own (SystemQuarantineAsker); a test answers in their place.
class QuarantineAsker {
public:
    virtual ~QuarantineAsker() = default;
    virtual bool AskYesNo(const std::string& text) = 0;  // true for Yes
    virtual void Tell(const std::string& text) = 0;
    virtual void ShowError(const std::string& message) = 0;  // the program's error box
    // A folder the user picked (a full path), or none when they cancelled.
    virtual std::optional<std::string> PickFolder(const std::string& title) = 0;
};

}  // namespace zorvel::windows
