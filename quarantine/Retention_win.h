#pragma once

#include <string>

#include "quarantine/Retention.h"

namespace zorvel::quarantine {

// What a pass of the purge did: the runs removed, and the Device log's line on a clock that jumped
// (the text after the time; empty when it did not).
struct PurgeDone {
    int removed = 0;
    std::string clockLine;
};

// Removes the runs of the quarantine folder that have been kept their days, counted from the later of
// the date in a run folder's name and the day the purge first saw it (first-seen.txt in the folder,
// brought up to date at each pass, with the date and tick count of the pass: see PlanPass), against
// the PC's local date and the system's tick count. Only a folder named as a run is touched, and only
// its files: a run that holds a folder or a link stays whole, and one whose removal fails part way
// keeps what is left and does not count.
PurgeDone RemoveExpiredRuns(const std::string& quarantineFolder);
PurgeDone RemoveExpiredRuns(const std::string& quarantineFolder, const LocalDate& today, uint64_t nowTickMs);

// The PC's local date now.
LocalDate LocalToday();

}  // namespace zorvel::quarantine
