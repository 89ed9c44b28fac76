#include "platform/fs/tree/NameChange.h"

#include "platform/fs/ErrorCodes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::fs {

namespace {

// A failed step's error. An EINVAL left after the fallback is no bad name (the name was
// already accepted or refused by then): it is told as an access error.
NameChange Failed(int err, const std::string& path) {
    if (err == EEXIST || err == ENOTEMPTY) {
        return NameChange{true, {}};
    }
    if (err == EINVAL) {
        return NameChange{false, FileError{kFileAccessError}};
    }
    return NameChange{false, FileErrorOf(err, path)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The rename that follows a check that `to` is free, for where the flag cannot be used.
NameChange RenameAfterCheck(const std::string& from, const std::string& to,
                            const NameCalls& calls) {
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) {
        return NameChange{true, {}};
    }
    if (errno != ENOENT) {
        return Failed(errno, to);
    }
    if (calls.rename(from.c_str(), to.c_str()) != 0) {
        return Failed(errno, from);
    }
    return {};
}

// A file through a second hard link: the link fails on an existing name, so nothing is
// ever replaced.
NameChange RenameThroughLink(const std::string& from, const std::string& to,
                             const NameCalls& calls) {
    if (calls.link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        if (err == EEXIST) {
            return NameChange{true, {}};
        }
        if (err == EPERM || err == EMLINK || err == EOPNOTSUPP || err == ENOSYS) {
            // Hard links refused here: the checked rename is what is left.
            return RenameAfterCheck(from, to, calls);
        }
        return Failed(err, to);
    }
    if (calls.unlink(from.c_str()) != 0) {
        const int err = errno;
        calls.unlink(to.c_str()); // the old name stays, the new one goes again
        return Failed(err, from);
    }
    return {};
}

} // namespace

NameCalls SystemNameCalls() {
    NameCalls calls;
    calls.renameNoReplace = [](const char* from, const char* to) {
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    };
    calls.link = [](const char* from, const char* to) { return ::link(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    return calls;
}

NameChange RenameNoReplace(const std::string& from, const std::string& to, const NameCalls& calls) {
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0) {
        return Failed(errno, from);
    }
    if (calls.renameNoReplace(from.c_str(), to.c_str()) == 0) {
        return {};
    }
    const int err = errno;
    if (err == EEXIST) {
        // On a case-blind volume the new spelling names the file itself: that is a rename
        // of its case. A second hard link of the same file is another name, and taken.
        struct stat target {};
        if (from != to && ::lstat(to.c_str(), &target) == 0 && SameFile(source, target) &&
            source.st_nlink == 1) {
            if (calls.rename(from.c_str(), to.c_str()) != 0) {
                return Failed(errno, from);
            }
            return {};
        }
        return NameChange{true, {}};
    }
    if (err != EINVAL && err != ENOSYS) {
        return Failed(err, from);
    }
    return S_ISDIR(source.st_mode) ? RenameAfterCheck(from, to, calls)
                                   : RenameThroughLink(from, to, calls);
}

NameChange MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) {
        return Failed(errno, path);
    }
    return {};
}

} // namespace kv::fs
