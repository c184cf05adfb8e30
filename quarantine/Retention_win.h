#pragma once

#include <string>

#include "quarantine/Retention.h"

namespace zorvel::quarantine {

// Removes the runs of the quarantine folder that have been kept their days, counted from the later of
// the date in a run folder's name and the day the purge first saw it (first-seen.txt in the folder,
// brought up to date at each pass), against the PC's local date; gives how many were removed. Only a folder named as
// a run is touched, and only its files: a run that holds a folder or a link stays whole, and one
// whose removal fails part way keeps what is left and does not count.
int RemoveExpiredRuns(const std::string& quarantineFolder);
int RemoveExpiredRuns(const std::string& quarantineFolder, const LocalDate& today);

// The PC's local date now.
LocalDate LocalToday();

}  // namespace zorvel::quarantine
