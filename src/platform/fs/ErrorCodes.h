#pragma once

#include "platform/fs/FileError.h"

#include <string>

namespace kv::fs {

// The file error numbers used by every file operation.
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// The file error number for a failed system call. `path` is the name the call was given:
// when ENOENT comes back and a directory on the way to it is missing, the answer is
// "path not found" instead of "file not found". 0 stays 0.
//
// EXDEV should never get here: a move across volumes copies and deletes instead of
// renaming. Should it arrive anyway it is a plain access error (75).
int FileErrorFromErrno(int err, const std::string& path = {});

// The same, as a FileError value.
inline FileError FileErrorOf(int err, const std::string& path = {}) {
    return FileError{FileErrorFromErrno(err, path)};
}

} // namespace kv::fs
