#pragma once

#include "platform/fs/FileError.h"
#include "platform/fs/Volumes.h"

#include <string>
#include <string_view>

namespace kv::fs {

// Gives the file system of `volume` a new label through the desktop's disk service; an empty
// label removes it. A volume without a disk behind it, a missing service or a refused
// authorisation is a file error: nothing is ever pretended.
FileError SetVolumeLabel(const Volume& volume, const std::string& label);
inline FileError RemoveVolumeLabel(const Volume& volume) {
    return SetVolumeLabel(volume, {});
}

// The disk service's object for a block device name ("sdb1", "dm-0"): letters and digits as
// they are, every other byte as "_" and two hexadecimal digits.
std::string DiskServiceObjectPath(std::string_view deviceName);

// The file error for an error name the disk service (or the bus) answered with; 0 for none.
int FileErrorFromDiskServiceError(std::string_view errorName);

} // namespace kv::fs
