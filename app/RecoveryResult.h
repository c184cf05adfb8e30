#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorvel::app {

// What one recovery did, kept by the recovery itself from its start to its last box. A box runs a
// message loop, and another recovery may run in it (a stick arriving in Automatic mode, the
// prompt's button, a stick found attached at start-up): that one has a value of its own, and
// nothing it does reaches this one.
struct RecoveryResult {
    char drive = '\0';  // the letter it restored; '\0' when the current drive was no letter
    bool onStick = true;  // false: the letter was no stick by then, and nothing was touched
    bool quiet = false;   // a round of the watch on a drive the user left the worm on: no report box
    std::optional<std::string> run;  // the quarantine run it kept into
    std::vector<std::string> moved;  // the drive paths it put in the quarantine
    bool wormLeftRunning = false;    // its look at the PC left a worm running
};

}  // namespace zorvel::app
