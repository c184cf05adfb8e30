#pragma once

#include <string>

#include "drivewatch/DeviceNotice.h"
#include "drive/DriveKind.h"
#include "drivewatch/DriveWatchState.h"
#include "drivewatch/Recovery.h"

namespace zorvel::drivewatch {

// Whether a recovery may touch the current drive's root now: only while it is a stick. The letter
// may stand for another drive since the stick arrived (a share, a substituted folder, an internal
// disk), or for none; such a drive is left alone, and the Device log says why.
bool MayRestoreCurrentDrive(const DriveWatchState& state, drive::DriveFacts& facts, DeviceNoticeHost& log);

// The end of a recovery that left the drive alone, up to its box: nothing on any drive is touched,
// and the Files list and the box's text, which it gives, say what a recovery of an absent drive says.
std::string NothingRestored(DriveWatchState& state, RecoveryHost& host);

}  // namespace zorvel::drivewatch
