#pragma once

#include "platform/fs/Volumes.h"

#include <string>
#include <vector>

namespace kv::shell {

// What a new list of volumes means for the drive list on show.
struct DriveListUpdate {
    bool refill = false;           // a drive came or went, or its label or kind changed
    bool currentDriveGone = false; // the drive the browser stands on is no longer mounted
};

// `currentDrive` is the drive text of the volume the browser stands on, as shown. Free and
// total space do not count as a change.
DriveListUpdate CompareDriveLists(const std::vector<fs::Volume>& shown,
                                  const std::vector<fs::Volume>& now,
                                  const std::string& currentDrive);

} // namespace kv::shell
