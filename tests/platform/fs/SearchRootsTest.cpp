/*
 * Checks which mounted volumes a search covers: those an all-drives search starts from, and those
 * a tree search enters on its way down. Both decisions are tested on one made-up list of volumes,
 * matched by device number, so no real mount is touched. The last test covers the file system type
 * names behind them.
 */
#include "platform/fs/search/SearchRoots.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace kv::fs::search {
namespace {

// The major number is fixed at 8, so the minor alone tells two volumes apart.
Volume V(const char* drive, unsigned minor, const char* type, bool removable = false) {
    Volume v;
    v.drive = drive;
    v.device = makedev(8, minor);
    v.fsType = type;
    v.removable = removable;
    return v;
}

// The minors are the keys used by the rows of the tree search test; renumbering a volume means
// changing both. Minor 3 appears twice on purpose of the duplicate check.
const std::vector<Volume>& Machine() {
    static const std::vector<Volume> volumes = {
        V("/", 1, "ext4"),
        V("/boot/efi/", 2, "vfat"),
        V("/home/", 3, "btrfs"),
        V("/media/me/STICK/", 4, "vfat", true),
        V("/media/me/PHONE/", 5, "fuse.jmtpfs", true),
        V("/mnt/nas/", 6, "nfs4"),
        V("/mnt/share/", 7, "cifs"),
        V("/home/me/remote/", 8, "fuse.sshfs"),
        V("/mnt/windows/", 9, "fuseblk"),
        V("/srv/again/", 3, "btrfs"), // /home mounted a second time
    };
    return volumes;
}

// "/srv/again/" is dropped because it has the device of "/home/", which comes first in the list.
TEST(AllDrives, TakeTheLocalFixedVolumesEachOnce) {
    EXPECT_EQ(AllDrivesRoots(Machine()),
              (std::vector<std::string>{"/", "/boot/efi/", "/home/", "/mnt/windows/"}));
}

TEST(AllDrives, OfAMachineWithOnlyRemovableAndNetworkVolumesAreNone) {
    const std::vector<Volume> volumes = {V("/media/a/", 1, "vfat", true), V("/n/", 2, "nfs")};
    EXPECT_TRUE(AllDrivesRoots(volumes).empty());
}

struct MountRow {
    unsigned minor;
    bool takenUp;
};

TEST(TreeSearch, TakesUpLocalVolumesBelowItsStartButNoNetworkOrFuseMount) {
    const MountRow rows[] = {
        {2, true},   // vfat disk
        {3, true},   // another local disk
        {4, true},   // a removable stick below the start folder
        {5, false},  // FUSE
        {6, false},  // NFS
        {7, false},  // SMB
        {8, false},  // sshfs
        {9, true},   // a disk read through FUSE's block driver
        {42, false}, // a device no volume stands for (proc, sysfs, ...)
    };
    for (const MountRow& row : rows) {
        EXPECT_EQ(TakesUpMountedVolume(makedev(8, row.minor), Machine()), row.takenUp)
            << "minor " << row.minor;
    }
}

TEST(FileSystemKinds, NetworkAndFuseByType) {
    for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "9p", "fuse.sshfs", "ceph"}) {
        EXPECT_TRUE(IsNetworkFileSystem(type)) << type;
    }
    for (const char* type : {"ext4", "btrfs", "vfat", "tmpfs", "fuseblk", "fuse.jmtpfs"}) {
        EXPECT_FALSE(IsNetworkFileSystem(type)) << type;
    }
    EXPECT_TRUE(IsFuseFileSystem("fuse"));
    EXPECT_TRUE(IsFuseFileSystem("fuse.jmtpfs"));
    // A bare prefix test for "fuse" would wrongly match this type.
    EXPECT_FALSE(IsFuseFileSystem("fuseblk"));
    EXPECT_FALSE(IsFuseFileSystem("ext4"));
}

} // namespace
} // namespace kv::fs::search
