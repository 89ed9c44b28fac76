/*
 * Turns Linux file system calls into methods that report failure in the return value. Checked
 * folds errno into the result as a negative number, so callers test for a value below zero and
 * need not read errno. Open, Read, Write, CopyFileRange and Fsync also repeat a call that a signal
 * interrupted. SystemIo hands out one shared object, which holds no data of its own.
 */
#include "platform/fs/copy/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace kv::fs {

namespace {

// Must run right after the system call, before anything else can change errno. An open that
// returns -1 with errno ENOENT (2) comes back as -2.
template <class T> T Checked(T result) {
    return result < 0 ? static_cast<T>(-errno) : result;
}

} // namespace

int SystemFileIo::Open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from leaking into a program that another thread starts
        // meanwhile.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return Checked(fd);
}

// Not repeated on EINTR: Linux has released the descriptor by then, and a second close could hit
// one that another thread has just been given.
int SystemFileIo::Close(int fd) {
    return Checked(::close(fd));
}

int SystemFileIo::Stat(const std::string& path, struct stat& st) {
    return Checked(::stat(path.c_str(), &st));
}

int SystemFileIo::Lstat(const std::string& path, struct stat& st) {
    return Checked(::lstat(path.c_str(), &st));
}

int SystemFileIo::Fstat(int fd, struct stat& st) {
    return Checked(::fstat(fd, &st));
}

// May return fewer bytes than asked for; the caller has to loop.
ssize_t SystemFileIo::Read(int fd, void* buffer, std::size_t length) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    return Checked(n);
}

ssize_t SystemFileIo::Write(int fd, const void* buffer, std::size_t length) {
    ssize_t n;
    do {
        n = ::write(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    return Checked(n);
}

ssize_t SystemFileIo::CopyFileRange(int in, int out, std::size_t length) {
    ssize_t n;
    do {
        // Null offsets make the kernel use and advance both descriptors' own positions, so
        // successive calls continue where the last one stopped.
        n = ::copy_file_range(in, nullptr, out, nullptr, length, 0);
    } while (n < 0 && errno == EINTR);
    return Checked(n);
}

int SystemFileIo::Fsync(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    return Checked(result);
}

int SystemFileIo::Rename(const std::string& from, const std::string& to, bool noReplace) {
    if (!noReplace) {
        return Checked(::rename(from.c_str(), to.c_str()));
    }
    // A direct system call needs no libc wrapper for renameat2; it still reports -1 and errno, as
    // Checked expects.
    return Checked(static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)));
}

int SystemFileIo::Link(const std::string& from, const std::string& to) {
    return Checked(::link(from.c_str(), to.c_str()));
}

int SystemFileIo::Unlink(const std::string& path) {
    return Checked(::unlink(path.c_str()));
}

int SystemFileIo::Fchmod(int fd, mode_t mode) {
    return Checked(::fchmod(fd, mode));
}

int SystemFileIo::Futimens(int fd, const struct timespec times[2]) {
    return Checked(::futimens(fd, times));
}

ssize_t SystemFileIo::Fgetxattr(int fd, const char* name, void* value, std::size_t size) {
    return Checked(::fgetxattr(fd, name, value, size));
}

int SystemFileIo::Fsetxattr(int fd, const char* name, const void* value, std::size_t size) {
    // Flags of 0 create the attribute or replace an existing one.
    return Checked(::fsetxattr(fd, name, value, size, 0));
}

int SystemFileIo::Statvfs(const std::string& path, struct statvfs& st) {
    return Checked(::statvfs(path.c_str(), &st));
}

FileIo& SystemIo() {
    static SystemFileIo io;
    return io;
}

} // namespace kv::fs
