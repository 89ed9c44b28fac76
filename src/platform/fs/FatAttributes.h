#pragma once

#include "platform/fs/FileError.h"

#include <cstdint>
#include <string>

namespace kv::fs {

// The attribute byte a FAT volume keeps in each directory entry, reached through the FAT
// driver's own requests. On such a volume these bits are the file's attributes; nothing is
// kept in extended attributes there.
class FatAttributeAccess {
public:
    virtual ~FatAttributeAccess() = default;
    // True when `path` lies on a FAT (msdos or vfat) volume.
    virtual bool Holds(const std::string& path) const = 0;
    virtual Result<std::uint32_t> Read(const std::string& path) const = 0;
    virtual FileError Write(const std::string& path, std::uint32_t attributes) const = 0;
};

// The FAT driver of this system (statfs for the volume, FAT_IOCTL_GET/SET_ATTRIBUTES).
const FatAttributeAccess& SystemFatAttributes();

// The program's bits from a directory entry's byte: read-only, hidden, system, archive and
// directory as the entry has them, and hidden too for a name that starts with ".".
unsigned BitsFromFatAttributes(std::uint32_t attributes, bool dotName);

// The entry's byte for the program's bits: read-only, hidden, system and archive as asked;
// the volume-label and directory bits and the bits above them as the entry had them (the
// driver keeps those itself).
std::uint32_t FatAttributesFromBits(unsigned bits, std::uint32_t previous);

} // namespace kv::fs
