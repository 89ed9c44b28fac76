/*
 * Turns a mount table in the form of /proc/self/mountinfo into the list of drives a user would
 * see, and finds the drive and the free space for a path. The first tests use the fixed table
 * kMountInfo, with SystemTree standing in for the label and sysfs folders, so their results do not
 * depend on the machine. The LiveVolumes tests mostly read the running system; one matches paths
 * against a list of drives made by hand. In the list a drive is a mount point that ends with a
 * slash.
 */
#include "platform/fs/Volumes.h"

#include "support/TestDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

// A desktop's mount table: kernel interfaces, a disk with three partitions, a USB stick with
// a blank in its name, a DVD, a covered mount with one inside it, a stacked mount, a bind
// mount of part of /home, and a few lines that are no mounts at all.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:5 - proc proc rw\n"
    "23 28 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:6 - sysfs sysfs rw\n"
    "24 28 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8000000k\n"
    "25 24 0:23 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,mode=620\n"
    "26 28 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,mode=755\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "29 23 0:6 / /sys/kernel/security rw,nosuid shared:7 - securityfs securityfs rw\n"
    "30 24 0:25 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw\n"
    "31 23 0:26 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 rw\n"
    "32 23 0:27 / /sys/fs/cgroup/tmp rw - tmpfs tmpfs rw\n"
    "40 28 8:1 / /boot/efi rw,relatime shared:30 - vfat /dev/sda1 rw,fmask=0077\n"
    "41 28 8:3 / /home rw,relatime shared:31 - ext4 /dev/sda3 rw\n"
    "42 24 0:45 / /dev/mqueue rw,relatime - mqueue mqueue rw\n"
    "43 22 0:46 / /proc/sys/fs/binfmt_misc rw,relatime - autofs systemd-1 rw\n"
    "50 28 8:17 / /media/me/USB\\040STICK rw,nosuid,nodev,relatime shared:40 - vfat /dev/sdb1 "
    "rw,uid=1000\n"
    "51 28 8:33 / /mnt/old rw,relatime - ext4 /dev/sdc1 rw\n"
    "52 51 8:34 / /mnt/old/inner rw,relatime - ext4 /dev/sdc2 rw\n"
    "53 28 0:41 / /mnt/old rw,relatime - tmpfs tmpfs rw\n"
    "54 41 8:3 /me/Music /srv/music rw,relatime - ext4 /dev/sda3 rw\n"
    "55 28 11:0 / /mnt/dvd ro,relatime - iso9660 /dev/sr0 ro\n"
    "56 28 0:44 / /var/lib/containers/x/merged rw - overlay overlay rw,lowerdir=/a:/b\n"
    "57 28 0:48 / /mnt/new\\134dir/ rw - tmpfs tmpfs rw\n"
    "58 28 0:49 / /srv/data rw - tmpfs first rw\n"
    "59 58 0:50 / /srv/data rw - tmpfs second rw\n"
    "60 28 0:51 / /srv/twice rw - tmpfs one rw\n"
    "61 28 0:51 / /srv/twice rw - tmpfs one rw\n"
    "62 26 0:52 / /run/user/1000/doc rw,nosuid,nodev,relatime - fuse.portal portal rw\n"
    "63 28 0:53 / /mnt/ro-super rw - ext4 /dev/sdd1 ro\n"
    "not a mount line\n"
    "70 28 0:60 / relative rw - tmpfs tmpfs rw\n"
    "71 28 x:1 / /mnt/badnumber rw - tmpfs tmpfs rw\n"
    "72 28 0:61 / /mnt/nodash rw tmpfs tmpfs rw\n"
    "\n";

// /dev/disk/by-label and /sys as udev and the kernel lay them out, in a temporary tree.
struct SystemTree {
    test::TestDir dir;
    VolumeSources sources;

    SystemTree() {
        const auto labels = dir.MakeDir("dev/disk/by-label");
        // Label links carry udev's escapes in their names and point to "../../sdb1", that is
        // dev/sdb1. No such file is made, so the device name has to come from the link's target
        // and not from an existing device.
        Link(labels / "USB\\x20STICK", "../../sdb1");
        Link(labels / "EFI", "../../sda1");
        Link(labels / "DVD\\x20VIDEO\\x5cX", "../../sr0");
        Link(labels / "SPARE", "../../sde1"); // a device that is not mounted

        // The flag 1 stands on the disk "sdb", while its partition says 0. The stick is therefore
        // recognized as removable only by going from the partition up to its disk.
        Disk("devices/pci0/usb1/block/sdb", "1", {{"sdb1", "8:17"}});
        Disk("devices/pci0/ata1/block/sda", "0",
             {{"sda1", "8:1"}, {"sda2", "8:2"}, {"sda3", "8:3"}});
        // A whole device without partitions: the flag is read from the device's own folder.
        dir.Write("sys/devices/pci0/ata2/block/sr0/removable", "1\n");
        dir.Write("sys/devices/pci0/ata2/block/sr0/dev", "11:0\n");
        Link(dir.path() / "sys/class/block/sr0", "../../devices/pci0/ata2/block/sr0");
        // The DVD is found by its device number only: no class/block route for its label.
        Link(dir.path() / "sys/dev/block/11:0", "../../devices/pci0/ata2/block/sr0");
        // The stick is found only by its name (no sys/dev/block entry).
        stdfs::remove(dir.path() / "sys/dev/block/8:17");

        sources.labelDir = labels.string();
        sources.sysRoot = (dir.path() / "sys").string();
        // The mount points come from a text table and not from this machine, so their space is not
        // asked for.
        sources.querySpace = false;
    }

    // A relative target is resolved from the folder that holds the link, not from the current
    // directory. The target need not exist.
    void Link(const stdfs::path& at, const std::string& target) {
        stdfs::create_directories(at.parent_path());
        stdfs::create_directory_symlink(target, at);
    }

    void Disk(const std::string& where, const char* removable,
              std::initializer_list<std::pair<const char*, const char*>> partitions) {
        const auto disk = "sys/" + where;
        dir.Write(disk + "/removable", std::string(removable) + "\n");
        for (const auto& [name, dev] : partitions) {
            // The "partition" file is what tells a partition's folder from that of a whole disk.
            dir.Write(disk + "/" + name + "/partition", "1\n");
            dir.Write(disk + "/" + name + "/dev", std::string(dev) + "\n");
            dir.Write(disk + "/" + name + "/removable", "0\n"); // partitions say 0 anyway
            // Both link folders lie two levels below "sys", so the same "../../" leads back to it.
            // For sdb1 the target is "../../devices/pci0/usb1/block/sdb/sdb1".
            Link(dir.path() / "sys/class/block" / name, "../../" + where + "/" + name);
            Link(dir.path() / "sys/dev/block" / dev, "../../" + where + "/" + name);
        }
    }
};

TEST(MountInfo, ParsesFieldsAndUndoesEscapes) {
    const auto mounts = ParseMountInfo(kMountInfo);
    // The four are the plain text, the relative mount point, the device number "x:1" and the line
    // without the " - " separator. The blank line at the end is passed over as well.
    ASSERT_EQ(mounts.size(), 28u) << "the four malformed lines are skipped";
    // The indexes count the accepted lines from 0, so a line added to the table above this one
    // shifts them.
    const auto& stick = mounts[14];
    EXPECT_EQ(stick.id, 50);
    EXPECT_EQ(stick.parentId, 28);
    EXPECT_EQ(stick.major, 8u);
    EXPECT_EQ(stick.minor, 17u);
    // The table has "\040" in this name, the octal escape for a blank.
    EXPECT_EQ(stick.mountPoint, "/media/me/USB STICK");
    EXPECT_EQ(stick.fsType, "vfat");
    EXPECT_EQ(stick.source, "/dev/sdb1");
    EXPECT_FALSE(stick.readOnly);
    // For a bind mount of a subfolder, root is that subfolder within its file system and not "/".
    EXPECT_EQ(mounts[18].root, "/me/Music");
    // Read-only here comes from the options of the mount itself.
    EXPECT_TRUE(mounts[19].readOnly);
    // Octal 134 is a backslash, and the slash at the end of the table's entry is dropped.
    EXPECT_EQ(mounts[21].mountPoint, "/mnt/new\\dir");
    EXPECT_TRUE(mounts[27].readOnly) << "read-only in the super options";
}

TEST(MountInfo, PseudoFileSystemsAreNoDrives) {
    for (const char* type :
         {"proc",    "sysfs",       "cgroup", "cgroup2",  "devpts",     "devtmpfs",  "securityfs",
          "debugfs", "tracefs",     "pstore", "bpf",      "mqueue",     "hugetlbfs", "configfs",
          "fusectl", "binfmt_misc", "autofs", "efivarfs", "rpc_pipefs", "nsfs"}) {
        EXPECT_TRUE(IsPseudoFileSystem(type)) << type;
    }
    // Some of these have no disk behind them, yet they hold files a user can reach, so they stay
    // drives.
    for (const char* type : {"ext4", "tmpfs", "overlay", "vfat", "btrfs", "xfs", "iso9660", "nfs4",
                             "fuse.portal", "squashfs", "ramfs"}) {
        EXPECT_FALSE(IsPseudoFileSystem(type)) << type;
    }
}

TEST(VolumeList, HoldsEachVisibleFileSystemOnceByMountPoint) {
    SystemTree tree;
    // Of the 28 mounts, 8 are pseudo file systems. Five more go: the tmpfs below /sys, the covered
    // /mnt/old and the "inner" mounted in it, the lower /srv/data and one of the two /srv/twice.
    // That leaves 15.
    const auto volumes = VolumesFromMountInfo(kMountInfo, tree.sources);
    std::vector<std::string> drives;
    for (const auto& v : volumes) {
        drives.push_back(v.drive);
    }
    const std::vector<std::string> expected = {
        "/",
        "/boot/efi/",
        "/dev/shm/",
        "/home/",
        "/media/me/USB STICK/",
        "/mnt/dvd/",
        "/mnt/new\\dir/",
        "/mnt/old/",
        "/mnt/ro-super/",
        "/run/",
        "/run/user/1000/doc/",
        "/srv/data/",
        "/srv/music/",
        "/srv/twice/",
        "/var/lib/containers/x/merged/",
    };
    EXPECT_EQ(drives, expected);

    // Meant for drives in the expected list above; it has no answer for a drive that is missing.
    auto find = [&](const std::string& drive) {
        return *std::find_if(volumes.begin(), volumes.end(),
                             [&](const Volume& v) { return v.drive == drive; });
    };
    EXPECT_EQ(find("/mnt/old/").fsType, "tmpfs") << "the covering mount is the one seen";
    // Mount 59 sits on top of 58 at the same place, so the later one is what a path reaches.
    EXPECT_EQ(find("/srv/data/").source, "second");
    // A bind mount keeps the device of its origin, 8:3. Two drives can thus share one device,
    // which is how /srv/music/ and /home/ are known to be the same volume.
    EXPECT_EQ(find("/srv/music/").device, makedev(8, 3));
    EXPECT_EQ(find("/srv/music/").device, find("/home/").device);
    EXPECT_TRUE(find("/mnt/dvd/").readOnly);
    EXPECT_FALSE(find("/home/").readOnly);
}

TEST(VolumeList, LabelsAndRemovableFlagsComeFromTheDeviceTrees) {
    SystemTree tree;
    const auto volumes = VolumesFromMountInfo(kMountInfo, tree.sources);
    struct Row {
        const char* drive;
        const char* label;
        bool removable;
    };
    // The last three have no link in the label folder and get an empty label; "/run/" has no block
    // device either. "SPARE" belongs to a device that is not mounted and must not show up on any
    // drive.
    const Row rows[] = {
        {"/media/me/USB STICK/", "USB STICK", true}, // partition of a removable disk, by name
        {"/mnt/dvd/", "DVD VIDEO\\X", true},         // whole device, by device number
        {"/boot/efi/", "EFI", false},
        {"/", "", false},
        {"/home/", "", false},
        {"/run/", "", false},
    };
    for (const auto& row : rows) {
        const auto it = std::find_if(volumes.begin(), volumes.end(),
                                     [&](const Volume& v) { return v.drive == row.drive; });
        // Ends the test before the iterator is used if the drive is missing.
        ASSERT_NE(it, volumes.end()) << row.drive;
        EXPECT_EQ(it->label, row.label) << row.drive;
        EXPECT_EQ(it->removable, row.removable) << row.drive;
    }
}

// Folders that cannot be read are no error: the drives are still listed, only without labels and
// flags.
TEST(VolumeList, MissingTreesGiveNoLabelsAndNoRemovables) {
    VolumeSources sources;
    sources.labelDir = "/nonexistent/by-label";
    sources.sysRoot = "/nonexistent/sys";
    sources.querySpace = false;
    const auto volumes = VolumesFromMountInfo(kMountInfo, sources);
    ASSERT_FALSE(volumes.empty());
    for (const auto& v : volumes) {
        EXPECT_EQ(v.label, "") << v.drive;
        EXPECT_FALSE(v.removable) << v.drive;
    }
}

TEST(LabelNames, EscapesAreUndone) {
    // An escape is "\x" with two hex digits: "\x2f" gives the slash that a link's name could not
    // hold. With one digit, as in "CUT\x2", or with other letters, as in "BAD\xzz", the text stays
    // as it is.
    const std::pair<const char*, const char*> rows[] = {
        {"USB\\x20STICK", "USB STICK"},
        {"A\\x2fB", "A/B"},
        {"PLAIN", "PLAIN"},
        {"CUT\\x2", "CUT\\x2"},
        {"BAD\\xzz", "BAD\\xzz"},
        {"\\x41\\x42", "AB"},
        {"", ""},
    };
    for (const auto& [escaped, label] : rows) {
        EXPECT_EQ(UnescapeLabel(escaped), label) << escaped;
    }
}

// ---- the live system ----

dev_t DeviceOf(const stdfs::path& p) {
    // Zeroed first, so a failed stat is reported and gives device 0 and not a random value. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_dev;
}

TEST(LiveVolumes, RootIsADriveWithSpaceAndKernelTreesAreNot) {
    const auto volumes = ListVolumes();
    const auto root = std::find_if(volumes.begin(), volumes.end(),
                                   [](const Volume& v) { return v.drive == "/"; });
    ASSERT_NE(root, volumes.end());
    EXPECT_GT(root->totalBytes, 0u);
    EXPECT_LE(root->freeBytes, root->totalBytes);
    EXPECT_EQ(root->device, DeviceOf("/"));
    for (const auto& v : volumes) {
        // The slash at the end of each prefix limits this to what lies below the two folders.
        EXPECT_FALSE(v.drive.starts_with("/proc/") || v.drive.starts_with("/sys/")) << v.drive;
        EXPECT_EQ(v.drive.back(), '/');
        EXPECT_FALSE(IsPseudoFileSystem(v.fsType)) << v.drive;
    }
    // Sorted by plain byte order of the drive names, as in the table test.
    EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end(),
                               [](const Volume& a, const Volume& b) { return a.drive < b.drive; }));
}

TEST(LiveVolumes, VolumeOfAFileIsTheDriveThatHoldsIt) {
    test::TestDir dir;
    const auto file = dir.Write("CLIP.AVI", "x");
    const auto volume = VolumeOf(file.string());
    ASSERT_FALSE(volume.drive.empty());
    // Compares with what stat says about the file itself, so the choice of drive is checked
    // without knowing the machine's mounts.
    EXPECT_EQ(volume.device, DeviceOf(file));
    // A target that does not exist yet belongs to the volume of its directory.
    EXPECT_EQ(VolumeOf((dir.path() / "NEW" / "DEEPER" / "X.AVI").string()).drive, volume.drive);
}

TEST(LiveVolumes, VolumeOfTakesTheLongestMountPointOnWholeNames) {
    test::TestDir dir;
    const auto stick = dir.MakeDir("USB STICK");
    const auto inner = dir.MakeDir("USB STICK/inner");
    // "USB STICK" is the beginning of "USB STICKER", so a comparison of raw prefixes would choose
    // the wrong drive. The folder has to exist for the row that leaves it through "..".
    dir.MakeDir("USB STICKER");
    stdfs::create_directory_symlink(stick, dir.path() / "link");
    // Drives are matched against paths with their links resolved, so the made-up mount points must
    // be free of links too.
    const auto base = stdfs::canonical(dir.path()).string();
    // Only the drive names are filled in; nothing is mounted there, so the choice rests on the
    // names alone.
    std::vector<Volume> volumes(3);
    volumes[0].drive = "/";
    volumes[1].drive = base + "/USB STICK/";
    volumes[2].drive = base + "/USB STICK/inner/";

    // The longest drive that ends on a name boundary wins: "inner/a/b" belongs to the third drive,
    // but "innermost/a" to the second. The stick matches with or without a slash at its end. Links
    // and ".." are resolved first, so "link/inner/x" lands in the inner drive although x does not
    // exist.
    const std::pair<std::string, std::string> rows[] = {
        {base + "/USB STICK/DCIM/x.jpg", volumes[1].drive},
        {base + "/USB STICK", volumes[1].drive},
        {base + "/USB STICK/", volumes[1].drive},
        {base + "/USB STICK/inner/a/b", volumes[2].drive},
        {base + "/USB STICK/innermost/a", volumes[1].drive},
        {base + "/USB STICKER/x", "/"},
        {base + "/link/inner/x", volumes[2].drive},
        {base + "/USB STICKER/../USB STICK/y", volumes[1].drive},
        {"/", "/"},
    };
    for (const auto& [path, drive] : rows) {
        EXPECT_EQ(VolumeOf(path, volumes).drive, drive) << path;
    }
    // Without any drives the answer is a Volume with an empty drive name, not an error.
    EXPECT_EQ(VolumeOf(base + "/x", std::vector<Volume>{}).drive, "");
}

TEST(LiveVolumes, SameVolumeComparesDevices) {
    test::TestDir dir;
    const auto a = dir.Write("A.BMP", "a");
    // The second path does not exist and is judged by its folder; in the next line two levels are
    // missing. This lets a move or copy be planned before its target is made.
    EXPECT_TRUE(SameVolume(a.string(), (dir.path() / "B.BMP").string()));
    EXPECT_TRUE(SameVolume(a.string(), (dir.path() / "NEW" / "C.BMP").string()));
    // /proc is a file system of its own with another device number.
    EXPECT_FALSE(SameVolume(a.string(), "/proc/self/status"));
}

TEST(LiveVolumes, SpaceOfAPathAndOfAMissingOne) {
    test::TestDir dir;
    const auto space = SpaceOf(dir.path().string());
    ASSERT_TRUE(space.ok());
    EXPECT_GT(space.value.totalBytes, 0u);
    EXPECT_LE(space.value.freeBytes, space.value.totalBytes);
    // Unlike VolumeOf, this does not climb to a folder that exists. The code tells the cases
    // apart: 53 when only the last name is missing, 76 when the folder above it is missing too.
    EXPECT_EQ(SpaceOf((dir.path() / "NONE").string()).error.code, 53);
    EXPECT_EQ(SpaceOf((dir.path() / "NONE" / "X").string()).error.code, 76);
}

} // namespace
} // namespace kv::fs
