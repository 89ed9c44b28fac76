#pragma once

#include "platform/fs/FileError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kv::fs {

// One line of the kernel's mount table.
struct MountEntry {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;       // the part of the file system mounted here
    std::string mountPoint; // unescaped, no trailing "/" except for "/"
    std::string fsType;
    std::string source; // the device or the name the mount was given
    bool readOnly = false;
};

// A volume ("drive"): one mounted file system that holds the user's files.
struct Volume {
    std::string drive; // the mount point ending in "/": "/", "/home/", "/media/me/USB STICK/"
    dev_t device = 0;  // st_dev of the files on it
    std::string fsType;
    std::string source;
    std::string label; // empty when the device has none
    bool removable = false;
    bool readOnly = false;
    std::uint64_t freeBytes = 0; // what an ordinary user may still write
    std::uint64_t totalBytes = 0;
};

struct Space {
    std::uint64_t freeBytes = 0;
    std::uint64_t totalBytes = 0;
};

// Where the system tables are read; tests point these at their own files and trees.
struct VolumeSources {
    std::string mountInfoPath = "/proc/self/mountinfo";
    std::string labelDir = "/dev/disk/by-label";
    std::string sysRoot = "/sys";
    bool querySpace = true; // statvfs each mount point (and stat it for its device id)
};

// Every line of a mountinfo text; malformed lines are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The file system types that hold no user files (kernel interfaces, control file systems).
bool IsPseudoFileSystem(std::string_view fsType);

// The mounts a user sees as drives, from mountinfo text: pseudo file systems and everything
// under /proc and /sys left out; a mount covered by a later mount on the same place (or
// under a covered mount) left out; each mount point once. Labels and the removable flag come
// from `sources`; space and device ids from the live system when `sources.querySpace`.
std::vector<Volume> VolumesFromMountInfo(std::string_view mountInfo,
                                         const VolumeSources& sources = {});

// The drives of this machine, ordered by mount point.
std::vector<Volume> ListVolumes(const VolumeSources& sources = {});

// The volume that holds `path` (which need not exist yet: its nearest existing directory
// counts): the mount with the longest mount point that is a prefix of the resolved path.
// An empty drive text when none fits.
Volume VolumeOf(const std::string& path, const std::vector<Volume>& volumes);
Volume VolumeOf(const std::string& path);

// True when both paths lie on the same device ("the same drive"). Two mounts of one device
// still refuse a rename between them (EXDEV); a move then copies like any other.
bool SameVolume(const std::string& a, const std::string& b);

// Free and total bytes of the file system that holds `path`.
Result<Space> SpaceOf(const std::string& path);

// Undoes the "\x20" escapes of /dev/disk/by-label names.
std::string UnescapeLabel(std::string_view name);

} // namespace kv::fs
