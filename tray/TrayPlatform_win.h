#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "tray/TrayIcon.h"

namespace zorvel::tray {

// Receives what escaped a handler run by the hidden window (an event, a menu command): no
// exception may cross a window procedure. The application passes its error box.
using TrayErrorSink = std::function<void(const std::exception& error)>;

// The component over the real shell: a hidden top-level window of this thread, Shell_NotifyIconW,
// icons of this module. With no sink given, escaped errors are shown in a plain error box.
std::unique_ptr<TTrayIcon> MakeTrayIcon(TrayErrorSink onError);

}  // namespace zorvel::tray
