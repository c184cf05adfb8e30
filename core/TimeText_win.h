#pragma once

#include <string>

#include "core/TimeText.h"

namespace zorvel {

// The user's long time format as the regional settings give it now.
TimeFormat ReadUserTimeFormat();

// The Time text of the clock and the Device log. It keeps the format read at construction;
// call Reload when the system announces a change of settings (WM_SETTINGCHANGE).
class UserTimeText {
public:
    UserTimeText();
    void Reload();
    std::string Now() const;  // the current local time
    const TimeFormat& Format() const { return format_; }

private:
    TimeFormat format_;
};

}  // namespace zorvel
