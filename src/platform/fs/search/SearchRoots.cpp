/*
 * Sorts volumes by file system type to decide where a tree search starts and which mount points it
 * goes on into. Both decisions rest on the same three type tests: network, FUSE and pseudo file
 * systems are left out. AllDrivesRoots also leaves out removable volumes, while
 * TakesUpMountedVolume does not look at that.
 */
#include "platform/fs/search/SearchRoots.h"

#include <algorithm>
#include <array>
#include <set>

namespace kv::fs::search {

namespace {

constexpr std::array<std::string_view, 16> kNetworkTypes = {
    "nfs",  "nfs4",      "cifs", "smb3",  "smbfs",  "ncpfs",    "afs",   "coda",
    "ceph", "glusterfs", "9p",   "davfs", "lustre", "orangefs", "ocfs2", "gfs2"};

} // namespace

bool IsNetworkFileSystem(std::string_view fsType) {
    if (std::find(kNetworkTypes.begin(), kNetworkTypes.end(), fsType) != kNetworkTypes.end()) {
        return true;
    }
    // FUSE clients of remote stores.
    for (std::string_view remote : {"fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gvfsd-fuse",
                                    "fuse.davfs2", "fuse.curlftpfs"}) {
        if (fsType == remote) {
            return true;
        }
    }
    return false;
}

bool IsFuseFileSystem(std::string_view fsType) {
    // "fuseblk" is a disk (NTFS, exFAT) read by a user-space driver: a local volume.
    return fsType == "fuse" || fsType.starts_with("fuse.");
}

std::vector<std::string> AllDrivesRoots(const std::vector<Volume>& volumes) {
    std::vector<std::string> roots;
    std::set<dev_t> devices;
    for (const Volume& v : volumes) {
        if (v.removable || IsNetworkFileSystem(v.fsType) || IsFuseFileSystem(v.fsType) ||
            IsPseudoFileSystem(v.fsType)) {
            continue;
        }
        // Tested after the type checks, so a volume left out above does not claim its device.
        // Device 0 is not compared: volumes carrying it are all kept.
        if (v.device != 0 && !devices.insert(v.device).second) {
            continue; // the same file system mounted again
        }
        roots.push_back(v.drive);
    }
    return roots;
}

bool TakesUpMountedVolume(dev_t device, const std::vector<Volume>& volumes) {
    // The first table entry with this device decides, even if a later one has another type.
    const auto it = std::find_if(volumes.begin(), volumes.end(),
                                 [&](const Volume& v) { return v.device == device; });
    if (it == volumes.end()) {
        return false;
    }
    return !IsNetworkFileSystem(it->fsType) && !IsFuseFileSystem(it->fsType) &&
           !IsPseudoFileSystem(it->fsType);
}

} // namespace kv::fs::search
