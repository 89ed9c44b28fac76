#pragma once

#include "platform/fs/Volumes.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kv::fs::search {

// File systems reached over a network (NFS, SMB, sshfs, ...).
bool IsNetworkFileSystem(std::string_view fsType);
// File systems served by a user-space program ("fuse", "fuse.sshfs", "fuseblk" is a disk).
bool IsFuseFileSystem(std::string_view fsType);

// The start folders of an all-drives search: the mount points of the local volumes that
// are neither removable nor network or FUSE mounts, each device once, in the order given.
std::vector<std::string> AllDrivesRoots(const std::vector<Volume>& volumes);

// Whether a tree search takes up the volume `device` met below its start: a local volume
// of the table is walked from its mount point; a network or FUSE mount, or a device the
// table does not know (kernel file systems), is not.
bool TakesUpMountedVolume(dev_t device, const std::vector<Volume>& volumes);

// In an all-drives search the walk of each drive takes up no other volume: they are all
// roots of their own.

} // namespace kv::fs::search
