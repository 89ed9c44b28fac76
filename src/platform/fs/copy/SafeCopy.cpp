/*
 * Copies and moves single files so that the target name shows either its old state or the finished
 * copy. CopyFileSafely streams the source through DataMover into a temporary file in the target's
 * folder, checks that the source stayed the same, carries over its properties, syncs, closes and
 * then renames. That order matters: the rename may only publish data already on disk.
 * MoveFileSafely first tries a plain rename and otherwise copies and then removes the source.
 * System calls go through the FileIo passed in, and failures travel back as a CopyOutcome.
 */
#include "platform/fs/copy/SafeCopy.h"

#include "platform/fs/Attributes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace kv::fs {

namespace {

constexpr std::size_t kFallbackBufferBytes = 1024 * 1024;
constexpr std::int64_t kSmallestCopyChunkBytes = 256 * 1024;
constexpr auto kSlowChunk = std::chrono::milliseconds(60);
// Linux's usual limit for one name, counted in bytes and not in characters.
constexpr std::size_t kMaxNameBytes = 255;
constexpr const char* kTemporaryPrefix = ".kvcopy-";

// "a.txt" gives ".", "/a.txt" gives "/", and "/home/a.txt" gives "/home". The text alone decides;
// no link is resolved.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes the negative errno that FileIo returns and stores it positive, so -13 becomes err 13.
CopyOutcome Failure(CopyStep step, int negativeErr, const std::string& path) {
    CopyOutcome outcome;
    outcome.status = CopyStatus::kFailed;
    outcome.err = -negativeErr;
    outcome.step = step;
    outcome.path = path;
    return outcome;
}

CopyOutcome Finished(CopyStatus status) {
    CopyOutcome outcome;
    outcome.status = status;
    return outcome;
}

bool Cancelled(const CopyOptions& options) {
    // Relaxed order is enough, since the flag publishes no other data. Without a flag the copy
    // cannot be cancelled.
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

// A descriptor closed when it goes.
class Descriptor {
public:
    // Takes over the descriptor; `io` must outlive this object.
    Descriptor(FileIo& io, int fd) : io_(io), fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Setting fd_ to -1 makes a second call do nothing, so code can close early to see the result
    // and the destructor won't close again.
    int Close() {
        int result = 0;
        if (fd_ >= 0) {
            result = io_.Close(fd_);
            fd_ = -1;
        }
        return result;
    }

private:
    FileIo& io_;
    int fd_;
};

// copy_file_range is refused by some file systems and kernels; the data then goes through a
// buffer of our own.
bool CopyRangeUnsupported(ssize_t result) {
    return result == -EXDEV || result == -ENOSYS || result == -EINVAL || result == -EOPNOTSUPP ||
           result == -EBADF || result == -EPERM;
}

// bytes is 0 after a failure too, so failedStep has to be checked before 0 is taken as the end of
// the source.
struct ChunkResult {
    ssize_t bytes = 0; // 0 at the end of the source
    CopyStep failedStep = CopyStep::kNone;
    int err = 0; // negative errno
};

// Moves data from one descriptor to the other at their current positions. It starts with
// copy_file_range and changes to read and write for good once that call is refused.
class DataMover {
public:
    DataMover(FileIo& io, int in, int out) : io_(io), in_(in), out_(out) {}

    ChunkResult Next(std::size_t length) {
        if (useCopyRange_) {
            const ssize_t n = io_.CopyFileRange(in_, out_, length);
            if (n >= 0) {
                return {n};
            }
            if (!CopyRangeUnsupported(n)) {
                // The call cannot tell whether reading or writing failed; a full or read-only
                // target is what it mostly reports, and the message names the errno either way.
                return {0, CopyStep::kWrite, static_cast<int>(n)};
            }
            // The refused call moved nothing and both positions stand where the last chunk ended,
            // so the buffered way can take over even in the middle of a file.
            useCopyRange_ = false;
        }
        return Buffered(length);
    }

private:
    // Fills the whole length unless the source ends first: 2.5 MiB takes at least three reads, of
    // 1, 1 and 0.5 MiB. The buffer is allocated on first use and kept for later chunks.
    ChunkResult Buffered(std::size_t length) {
        if (!buffer_) {
            buffer_ = std::make_unique<char[]>(kFallbackBufferBytes);
        }
        std::size_t moved = 0;
        while (moved < length) {
            const ssize_t got =
                io_.Read(in_, buffer_.get(), std::min(kFallbackBufferBytes, length - moved));
            if (got < 0) {
                return {0, CopyStep::kRead, static_cast<int>(got)};
            }
            if (got == 0) {
                break;
            }
            ssize_t written = 0;
            // A write may take only part of the buffer; the rest must go out before the next read
            // overwrites it.
            while (written < got) {
                const ssize_t w = io_.Write(out_, buffer_.get() + written,
                                            static_cast<std::size_t>(got - written));
                if (w < 0) {
                    return {0, CopyStep::kWrite, static_cast<int>(w)};
                }
                // A write that accepts nothing would repeat this loop forever, so it counts as an
                // I/O error.
                if (w == 0) {
                    return {0, CopyStep::kWrite, -EIO};
                }
                written += w;
            }
            moved += static_cast<std::size_t>(got);
        }
        return {static_cast<ssize_t>(moved)};
    }

    FileIo& io_;
    int in_;
    int out_;
    bool useCopyRange_ = true;
    std::unique_ptr<char[]> buffer_;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// What the target keeps of the source; a target that cannot hold a property goes without it.
void KeepProperties(FileIo& io, int in, int out, const struct stat& source) {
    char value[256];
    // An attribute that is missing or longer than the buffer gives a negative length and is
    // skipped.
    const ssize_t length = io.Fgetxattr(in, kDosAttribXattr, value, sizeof value);
    if (length > 0) {
        io.Fsetxattr(out, kDosAttribXattr, value, static_cast<std::size_t>(length));
    }
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    io.Fchmod(out, source.st_mode & 07777);
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    // Times are set after the data, because each write would move the modification time again.
    io.Futimens(out, times);
}

// Makes a finished rename in this folder survive a crash; syncing the file alone does not cover
// its directory entry.
void SyncFolder(FileIo& io, const std::string& folder) {
    const int fd = io.Open(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        // A folder that cannot be synced (some network and FUSE file systems) has its rename
        // already; there is nothing more to do for it.
        io.Fsync(fd);
        io.Close(fd);
    }
}

// Renames without replacing; where the file system refuses the flag, link and unlink do the
// same for a file.
int RenameNoReplace(FileIo& io, const std::string& from, const std::string& to) {
    const int result = io.Rename(from, to, true);
    if (result != -EINVAL && result != -ENOSYS) {
        return result;
    }
    // link fails with EEXIST when `to` exists, so this way does not overwrite either.
    const int linked = io.Link(from, to);
    if (linked < 0) {
        return linked;
    }
    io.Unlink(from);
    return 0;
}

int Commit(FileIo& io, const std::string& temporary, const std::string& target, bool replace) {
    return replace ? io.Rename(temporary, target, false) : RenameNoReplace(io, temporary, target);
}

} // namespace

// Process id and attempt keep names apart: process 123456 with attempt 7 and target "/home/a.txt"
// gives "/home/.kvcopy-a.txt.23456007".
std::string TemporaryNameFor(const std::string& target, unsigned attempt) {
    std::string name = NameOf(target);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%05u%03u", static_cast<unsigned>(::getpid()) % 100000U,
                  attempt % 1000U);
    // The prefix takes 8 bytes and the suffix 9, which leaves 238 of 255 for the target's name; a
    // longer one is cut.
    const std::size_t room = kMaxNameBytes - std::char_traits<char>::length(kTemporaryPrefix) -
                             std::char_traits<char>::length(suffix);
    if (name.size() > room) {
        name.resize(room);
    }
    const std::string folder = FolderOf(target);
    return (folder == "/" ? std::string() : folder) + "/" + kTemporaryPrefix + name + suffix;
}

bool IsCopyTemporaryName(const std::string& name) {
    return name.starts_with(kTemporaryPrefix);
}

CopyOutcome CopyFileSafely(FileIo& io, const std::string& source, const std::string& target,
                           const CopyOptions& options) {
    const int inFd = io.Open(source, O_RDONLY);
    if (inFd < 0) {
        return Failure(CopyStep::kOpenSource, inFd, source);
    }
    Descriptor in(io, inFd);
    // Snapshot taken before the first read, compared with a second one once the data is through.
    struct stat before {};
    if (const int r = io.Fstat(in.get(), before); r < 0) {
        return Failure(CopyStep::kRead, r, source);
    }
    // Folders, devices, pipes and other special files are all turned away with EISDIR.
    if (!S_ISREG(before.st_mode)) {
        return Failure(CopyStep::kOpenSource, -EISDIR, source);
    }

    std::string temporary;
    int outFd = -EEXIST;
    // O_EXCL makes a taken name fail with EEXIST, and only that error leads to the next attempt.
    // The limit of 1000 matches the suffix, whose numbers would repeat after that.
    for (unsigned attempt = 0; attempt < 1000 && outFd == -EEXIST; ++attempt) {
        temporary = TemporaryNameFor(target, attempt);
        // Only the owner can open the unfinished copy; the source's mode is applied once the data
        // is complete.
        outFd = io.Open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0600);
    }
    if (outFd < 0) {
        return Failure(CopyStep::kCreateTarget, outFd, target);
    }
    Descriptor out(io, outFd);
    // From here on every way out but the commit takes the temporary file away again.
    auto abandon = [&](CopyOutcome outcome) {
        out.Close();
        io.Unlink(temporary);
        return outcome;
    };

    // On a slow disk the chunk shrinks, so that Cancel is still seen within a few tenths of
    // a second once the system makes writes wait for the device.
    const std::int64_t largest = std::max<std::int64_t>(1, options.chunkBytes);
    // A caller's limit below 256 KiB becomes both bounds, so the chunk size then stays fixed.
    const std::int64_t smallest = std::min(largest, kSmallestCopyChunkBytes);
    std::int64_t chunk = largest;
    DataMover mover(io, in.get(), out.get());
    std::int64_t done = 0;
    while (true) {
        if (Cancelled(options)) {
            return abandon(Finished(CopyStatus::kCancelled));
        }
        const auto started = std::chrono::steady_clock::now();
        const ChunkResult step = mover.Next(static_cast<std::size_t>(chunk));
        const auto took = std::chrono::steady_clock::now() - started;
        // Over 60 ms halves the chunk, under 15 ms doubles it, and anything between leaves it
        // alone. From 8 MiB, five slow chunks in a row lead down to 256 KiB.
        if (took > kSlowChunk) {
            chunk = std::max(smallest, chunk / 2);
        } else if (took < kSlowChunk / 4) {
            chunk = std::min(largest, chunk * 2);
        }
        if (step.failedStep != CopyStep::kNone) {
            return abandon(Failure(step.failedStep, step.err,
                                   step.failedStep == CopyStep::kRead ? source : target));
        }
        // An empty source gets here on the first round, with done still 0 and no progress call
        // made.
        if (step.bytes == 0) {
            break;
        }
        done += step.bytes;
        if (options.progress) {
            options.progress(done);
        }
    }

    struct stat after {};
    if (const int r = io.Fstat(in.get(), after); r < 0) {
        return abandon(Failure(CopyStep::kRead, r, source));
    }
    // The byte count catches a source that ended early or ran longer; the second snapshot catches
    // a rewrite that kept the size.
    if (done != before.st_size || after.st_size != before.st_size ||
        !SameTime(after.st_mtim, before.st_mtim)) {
        return abandon(Finished(CopyStatus::kSourceChanged));
    }

    // Comes before the sync so that mode, times and attribute reach the disk with the data.
    KeepProperties(io, in.get(), out.get(), before);
    if (const int r = io.Fsync(out.get()); r < 0) {
        return abandon(Failure(CopyStep::kSync, r, target));
    }
    // Closed by hand because some file systems report a failed write only here, and the destructor
    // would drop that result.
    if (const int r = out.Close(); r < 0) {
        return abandon(Failure(CopyStep::kWrite, r, target));
    }
    // Last chance to cancel: after the commit the old target is gone.
    if (Cancelled(options)) {
        return abandon(Finished(CopyStatus::kCancelled));
    }
    if (const int r = Commit(io, temporary, target, options.replace); r < 0) {
        return abandon(Failure(CopyStep::kCommit, r, target));
    }
    SyncFolder(io, FolderOf(target));

    CopyOutcome outcome = Finished(CopyStatus::kDone);
    outcome.bytes = done;
    return outcome;
}

// A failure before the source is removed leaves the source in place, so the data exists under at
// least one name throughout.
CopyOutcome MoveFileSafely(FileIo& io, const std::string& source, const std::string& target,
                           const CopyOptions& options) {
    struct stat st {};
    if (const int r = io.Lstat(source, st); r < 0) {
        return Failure(CopyStep::kOpenSource, r, source);
    }
    // Asks about the target's folder because the target itself need not exist. If either cannot be
    // examined the answer is false, and the copy below reports the error.
    if (OnSameDevice(io, source, FolderOf(target))) {
        const int r = options.replace ? io.Rename(source, target, false)
                                      : RenameNoReplace(io, source, target);
        if (r == 0) {
            SyncFolder(io, FolderOf(target));
            // The rename changed both folders: one gained the name, the other lost it.
            SyncFolder(io, FolderOf(source));
            CopyOutcome outcome = Finished(CopyStatus::kDone);
            outcome.renamed = true;
            outcome.bytes = st.st_size;
            return outcome;
        }
        if (r != -EXDEV) {
            return Failure(CopyStep::kCommit, r, r == -EEXIST ? target : source);
        }
        // Two mounts of one device: the data has to be copied after all.
    }
    CopyOutcome copied = CopyFileSafely(io, source, target, options);
    if (!copied.ok()) {
        return copied;
    }
    if (const int r = io.Unlink(source); r < 0) {
        // The target is complete at this point, so the outcome keeps the copied byte count
        // although the move failed.
        CopyOutcome failed = Failure(CopyStep::kRemoveSource, r, source);
        failed.bytes = copied.bytes;
        return failed;
    }
    SyncFolder(io, FolderOf(source));
    return copied;
}

// A name that cannot be examined, such as a missing one, makes this false. The inode alone is not
// enough, as numbers repeat across devices.
bool SameFile(FileIo& io, const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return io.Stat(a, sa) == 0 && io.Stat(b, sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool OnSameDevice(FileIo& io, const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return io.Stat(a, sa) == 0 && io.Stat(b, sb) == 0 && sa.st_dev == sb.st_dev;
}

std::int64_t FreeBytes(FileIo& io, const std::string& path) {
    struct statvfs st {};
    if (const int r = io.Statvfs(path, st); r < 0) {
        return r;
    }
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes give 4096000.
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

} // namespace kv::fs
