#pragma once

#include <string>

#include "cure/Cure.h"
#include "drivewatch/DriveWatchState.h"
#include "drive/RootFolder.h"

namespace zorvel::drivewatch {

// What the recovery does to the windows.
class RecoveryHost {
public:
    virtual ~RecoveryHost() = default;
    virtual void AppendFilesList(const std::string& line) = 0;  // ListBox1, carriage returns kept
    virtual void HidePrompt() = 0;                              // Form2.Visible := false
    virtual void ShowMessage(const std::string& text) = 0;      // modal box, returns when closed
    // Around a run's additions: the list may hold back its redrawing until the end, which leaves
    // it as if every line had been shown at once. Ends come in pairs with begins, nested runs too.
    virtual void BeginFilesListUpdate() = 0;
    virtual void EndFilesListUpdate() = 0;
};

// Button1Click: deletes the root's shortcuts, then lists, resets and counts every root entry.
// With a cure, each shortcut is kept before it is deleted (one that cannot be kept stays), and the
// files the shortcuts would run from the drive go to the quarantine before the root is listed; the
// report then says how many went. What the virus moved into a hiding folder comes back to the root
// before it is listed (Cure::BringBackHiddenEntries).
void Button1Click(DriveWatchState& state, drive::RootFolder& root, RecoveryHost& host, cure::Cure* cure = nullptr);

// Button1Click up to its box: everything is done and listed, and the box's text is given, for a
// caller with more to decide about the drive before the box opens.
std::string RestoreRoot(DriveWatchState& state, drive::RootFolder& root, RecoveryHost& host, cure::Cure* cure = nullptr);

}  // namespace zorvel::drivewatch
