/*
 * Translates errno values into the program's file error numbers. Most cases are a plain table, but
 * ENOENT does not say which part of a path is missing, so the parent directory is looked up to
 * decide. That lookup makes a system call, so errno may have changed when the function returns.
 */
#include "platform/fs/ErrorCodes.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv::fs {

namespace {

// True when the directory that should hold `path` is not there (or is not a directory).
bool ParentDirectoryMissing(const std::string& path) {
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    const auto slash = parent.rfind('/');
    if (slash == std::string::npos) {
        return false; // relative name in the current directory, which exists
    }
    // For "/a" the slash itself is kept, so the root is examined.
    parent.resize(slash == 0 ? 1 : slash);
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0) {
        return true;
    }
    return !S_ISDIR(st.st_mode);
}

} // namespace

int FileErrorFromErrno(int err, const std::string& path) {
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        // For "out/a.txt" the result is 76 when "out" is missing and 53 when only the file is.
        return !path.empty() && ParentDirectoryMissing(path) ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
        return kBadFileName;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kPermissionDenied;
    case EIO:
        return kDeviceIoError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return kDeviceUnavailable;
    case EBUSY:
    case ETXTBSY:
        return kFileAlreadyOpen;
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EMFILE:
    case ENFILE:
    case EXDEV:
    default:
        return kFileAccessError;
    }
}

} // namespace kv::fs
