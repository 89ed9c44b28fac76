/*
 * Finds out whether a write has a chance before it is tried. DiskWritable picks the directory
 * concerned, collects facts about it from the system and hands them to WritableFromFacts, which
 * turns them into one error code. Keeping the decision apart from the system calls lets it be made
 * from facts filled in by hand.
 */
#include "platform/fs/DiskWritable.h"

#include "platform/fs/ErrorCodes.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kv::fs {

FileError WritableFromFacts(const WriteFacts& facts, const std::string& dir) {
    // ENOENT is mapped here because FileErrorFromErrno would answer "file not found" when only the
    // last directory is missing.
    if (facts.spaceErrno != 0) {
        // The place to write to is missing as a whole, whatever is above it.
        return FileError{facts.spaceErrno == ENOENT ? kPathNotFound
                                                    : FileErrorFromErrno(facts.spaceErrno, dir)};
    }
    if (facts.readOnlyMount) {
        return FileError{kPermissionDenied};
    }
    if (facts.accessErrno != 0) {
        return FileError{facts.accessErrno == ENOENT ? kPathNotFound
                                                     : FileErrorFromErrno(facts.accessErrno, dir)};
    }
    if (facts.freeBytes == 0) {
        return FileError{kDiskFull};
    }
    return {};
}

std::string WriteDirectoryOf(const std::string& path) {
    if (path.empty()) {
        return ".";
    }
    if (path.back() == '/') {
        return path;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return path;
    }
    // "out/a.txt" gives "out", a bare "a.txt" gives ".", and "/a.txt" must give "/" and not an
    // empty string.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

FileError DiskWritable(const std::string& path) {
    const auto dir = WriteDirectoryOf(path);
    WriteFacts facts;
    struct statvfs sv {};
    struct stat st {};
    if (::statvfs(dir.c_str(), &sv) != 0) {
        facts.spaceErrno = errno;
    } else if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        facts.spaceErrno = ENOTDIR; // a file stands where the directory should be
    } else {
        facts.readOnlyMount = (sv.f_flag & ST_RDONLY) != 0;
        // f_bavail leaves out blocks reserved for the superuser, and it counts in units of
        // f_frsize.
        facts.freeBytes =
            static_cast<std::uint64_t>(sv.f_bavail) * (sv.f_frsize != 0 ? sv.f_frsize : sv.f_bsize);
        if (::access(dir.c_str(), W_OK) != 0) {
            facts.accessErrno = errno;
        }
    }
    return WritableFromFacts(facts, dir);
}

} // namespace kv::fs
