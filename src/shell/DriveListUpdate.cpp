/*
 * Compares the volumes on show with a fresh list and answers two independent questions: whether to
 * refill, and whether the current drive has gone.
 */
#include "shell/DriveListUpdate.h"

#include <algorithm>

namespace kv::shell {

namespace {

bool SameDrive(const fs::Volume& a, const fs::Volume& b) {
    return a.drive == b.drive && a.label == b.label && a.removable == b.removable;
}

} // namespace

DriveListUpdate CompareDriveLists(const std::vector<fs::Volume>& shown,
                                  const std::vector<fs::Volume>& now,
                                  const std::string& currentDrive) {
    DriveListUpdate update;
    // Lists of different length are unequal, and drives are compared by position, so a changed
    // order also asks for a refill.
    update.refill = !std::equal(shown.begin(), shown.end(), now.begin(), now.end(), SameDrive);
    update.currentDriveGone =
        !currentDrive.empty() && std::none_of(now.begin(), now.end(), [&](const fs::Volume& v) {
            return v.drive == currentDrive;
        });
    return update;
}

} // namespace kv::shell
