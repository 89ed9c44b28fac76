#pragma once

#include "platform/fs/FileError.h"

#include <cstdint>
#include <string>

namespace kv::fs {

// What the system said about the directory a write would go to.
struct WriteFacts {
    int spaceErrno = 0; // statvfs of the directory failed with this errno
    bool readOnlyMount = false;
    std::uint64_t freeBytes = 1;
    int accessErrno = 0; // the write permission check on the directory failed with this errno
};

// The file error a write there would meet: 76 for a directory that is not there, 70 for a
// read-only volume or a directory the user may not write, 61 for a volume without one free
// byte; 0 when writing can be tried.
FileError WritableFromFacts(const WriteFacts& facts, const std::string& dir);

// The directory that writing `path` touches: `path` itself when it is a directory (or ends
// in "/"), else the directory that holds it.
std::string WriteDirectoryOf(const std::string& path);

// Whether a write to `path` (a file, or a directory to write into) can be tried on its
// volume; asked before attributes are changed and before a batch writes its results.
FileError DiskWritable(const std::string& path);

} // namespace kv::fs
