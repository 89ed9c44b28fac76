/*
 * Runs one table of cases through shell::CompareDriveLists, which takes the drive list on show,
 * the list as it is now and the current drive. Two answers are checked separately: whether the
 * list has to be refilled, and whether the current drive has gone. The single test body runs once
 * for each UpdateCase, and the case supplies both the inputs and the two expected flags.
 */
#include "shell/DriveListUpdate.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace kv;

namespace {

// The defaults cover what a case does not care about, so two calls with equal arguments give
// volumes with equal fields. The total size is fixed, and no case varies it.
fs::Volume Drive(const std::string& drive, const std::string& label = {}, bool removable = false,
                 std::uint64_t freeBytes = 1000) {
    fs::Volume v;
    v.drive = drive;
    v.label = label;
    v.removable = removable;
    v.freeBytes = freeBytes;
    v.totalBytes = 5000;
    return v;
}

struct UpdateCase {
    const char* name;
    std::vector<fs::Volume> shown;
    std::vector<fs::Volume> now;
    // Spelled exactly like Volume::drive, with the slash at the end; empty when there is no
    // current drive.
    std::string current;
    bool refill;
    bool currentGone;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// UpdateCase; a failure then prints the case name instead of the raw bytes of the struct.
void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << c.name;
}

class DriveList : public ::testing::TestWithParam<UpdateCase> {};

} // namespace

TEST_P(DriveList, FollowsTheMountTable) {
    const UpdateCase& c = GetParam();
    const shell::DriveListUpdate update = shell::CompareDriveLists(c.shown, c.now, c.current);
    EXPECT_EQ(update.refill, c.refill);
    EXPECT_EQ(update.currentDriveGone, c.currentGone);
}

// Free space falling from 1000 to 20 asks for no refill, while a changed label or removable flag
// does, even though the mount point is the same. The current drive counts as gone only when its
// path is missing from the new list, and an empty path never does, even against an empty list. The
// case names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Shell, DriveList,
    ::testing::Values(UpdateCase{"NothingChanged",
                                 {Drive("/"), Drive("/home/")},
                                 {Drive("/"), Drive("/home/")},
                                 "/",
                                 false,
                                 false},
                      UpdateCase{"OnlyTheFreeSpaceChanged",
                                 {Drive("/", "", false, 1000)},
                                 {Drive("/", "", false, 20)},
                                 "/",
                                 false,
                                 false},
                      UpdateCase{"AStickWasMounted",
                                 {Drive("/")},
                                 {Drive("/"), Drive("/media/me/STICK/", "STICK", true)},
                                 "/",
                                 true,
                                 false},
                      UpdateCase{"AStickWentAwayWhileTheBrowserWasElsewhere",
                                 {Drive("/"), Drive("/media/me/STICK/", "STICK", true)},
                                 {Drive("/")},
                                 "/",
                                 true,
                                 false},
                      UpdateCase{"TheDriveUnderTheBrowserWentAway",
                                 {Drive("/"), Drive("/media/me/STICK/", "STICK", true)},
                                 {Drive("/")},
                                 "/media/me/STICK/",
                                 true,
                                 true},
                      UpdateCase{"ALabelChanged",
                                 {Drive("/"), Drive("/mnt/disk/", "OLD")},
                                 {Drive("/"), Drive("/mnt/disk/", "NEW")},
                                 "/mnt/disk/",
                                 true,
                                 false},
                      UpdateCase{"AnotherDiskOnTheSameMountPointStaysCurrent",
                                 {Drive("/mnt/disk/", "", false)},
                                 {Drive("/mnt/disk/", "", true)},
                                 "/mnt/disk/",
                                 true,
                                 false},
                      UpdateCase{"NoCurrentDriveIsNeverGone", {Drive("/")}, {}, "", true, false}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });
