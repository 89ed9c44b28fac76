/*
 * Reads a batch file into memory and replaces one on disk in a single step. Failures travel as
 * negative errno values through the BatchWriteIo calls and leave the free functions as positive
 * ones. Writing runs through temporary file, mode, data, sync, close and rename in that order, so
 * the target name stands for either the old content or the complete new one.
 */
#include "platform/formats/kvb/BatchFileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::formats::kvb {

namespace {

int Checked(int result) {
    return result < 0 ? -errno : result;
}

} // namespace

int BatchWriteIo::CreateTemporary(std::string& pattern) {
    return Checked(::mkostemp(pattern.data(), O_CLOEXEC));
}

ssize_t BatchWriteIo::Write(int fd, const void* data, std::size_t length) {
    const ssize_t n = ::write(fd, data, length);
    return n < 0 ? -errno : n;
}

int BatchWriteIo::Fsync(int fd) {
    return Checked(::fsync(fd));
}

int BatchWriteIo::Close(int fd) {
    return Checked(::close(fd));
}

int BatchWriteIo::Rename(const std::string& from, const std::string& to) {
    return Checked(::rename(from.c_str(), to.c_str()));
}

int BatchWriteIo::Unlink(const std::string& path) {
    return Checked(::unlink(path.c_str()));
}

BatchRead ReadBatchBytes(const std::string& path) {
    BatchRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        read.error = errno;
        return read;
    }
    struct stat st {};
    // Opening a directory for reading succeeds, so the type is checked here to give a clear error
    // before any read.
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        read.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return read;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            read.error = errno;
            // Text read before the failure is dropped, so a caller never gets part of a file
            // together with an error.
            read.text.clear();
            break;
        }
        if (n == 0) {
            break;
        }
        read.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read;
}

int WriteBatchBytes(const std::string& path, const std::string& bytes, BatchWriteIo& io) {
    const std::filesystem::path file(path);
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    // The temporary file must be in the target's folder, because a rename cannot cross file
    // systems. For "/x/list.kvb" the pattern is "/x/.list.kvb.XXXXXX".
    std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = io.CreateTemporary(pattern);
    if (fd < 0) {
        return -fd;
    }
    const auto abandon = [&](int code, bool open) {
        // The flag is false once Close has been called, even if it failed: the descriptor must not
        // be closed a second time, as its number may already belong to another file.
        if (open) {
            io.Close(fd);
        }
        io.Unlink(pattern);
        return code;
    };
    // A replaced file keeps its permissions; a new one gets the usual 0666 less the umask.
    struct stat old {};
    // The temporary file is created with mode 0600, so without this step the renamed file would be
    // readable by its owner alone.
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = io.Write(fd, bytes.data() + written, bytes.size() - written);
        if (n == -EINTR) {
            continue;
        }
        // A write that takes nothing is treated as a full disk; otherwise the loop could go on
        // forever.
        if (n <= 0) {
            return abandon(n < 0 ? static_cast<int>(-n) : ENOSPC, true);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename, so that after a crash the name does not lead to
    // content that never reached the disk.
    if (const int r = io.Fsync(fd); r < 0) {
        return abandon(-r, true);
    }
    if (const int r = io.Close(fd); r < 0) {
        return abandon(-r, false);
    }
    if (const int r = io.Rename(pattern, path); r < 0) {
        return abandon(-r, false);
    }
    // The rename reaches the disk with its folder.
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

int WriteBatchBytes(const std::string& path, const std::string& bytes) {
    BatchWriteIo io;
    return WriteBatchBytes(path, bytes, io);
}

} // namespace kv::formats::kvb
