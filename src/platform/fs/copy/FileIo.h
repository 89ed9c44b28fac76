#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace kv::fs {

// The few system calls a copy or move makes, behind one interface so that tests can make any
// of them fail. Every call returns what the system call returns, except that a failure gives
// -errno instead of -1 (errno itself is left alone).
class FileIo {
public:
    virtual ~FileIo() = default;

    virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
    virtual int Close(int fd) = 0;
    virtual int Stat(const std::string& path, struct stat& st) = 0;
    virtual int Lstat(const std::string& path, struct stat& st) = 0;
    virtual int Fstat(int fd, struct stat& st) = 0;
    virtual ssize_t Read(int fd, void* buffer, std::size_t length) = 0;
    virtual ssize_t Write(int fd, const void* buffer, std::size_t length) = 0;
    // copy_file_range from the current offsets of both descriptors.
    virtual ssize_t CopyFileRange(int in, int out, std::size_t length) = 0;
    virtual int Fsync(int fd) = 0;
    // `noReplace`: renameat2 with RENAME_NOREPLACE (EEXIST when `to` exists).
    virtual int Rename(const std::string& from, const std::string& to, bool noReplace) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    virtual int Fchmod(int fd, mode_t mode) = 0;
    virtual int Futimens(int fd, const struct timespec times[2]) = 0;
    virtual ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size) = 0;
    virtual int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) = 0;
    virtual int Statvfs(const std::string& path, struct statvfs& st) = 0;
};

// The real system calls.
class SystemFileIo : public FileIo {
public:
    int Open(const std::string& path, int flags, mode_t mode = 0) override;
    int Close(int fd) override;
    int Stat(const std::string& path, struct stat& st) override;
    int Lstat(const std::string& path, struct stat& st) override;
    int Fstat(int fd, struct stat& st) override;
    ssize_t Read(int fd, void* buffer, std::size_t length) override;
    ssize_t Write(int fd, const void* buffer, std::size_t length) override;
    ssize_t CopyFileRange(int in, int out, std::size_t length) override;
    int Fsync(int fd) override;
    int Rename(const std::string& from, const std::string& to, bool noReplace) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Fchmod(int fd, mode_t mode) override;
    int Futimens(int fd, const struct timespec times[2]) override;
    ssize_t Fgetxattr(int fd, const char* name, void* value, std::size_t size) override;
    int Fsetxattr(int fd, const char* name, const void* value, std::size_t size) override;
    int Statvfs(const std::string& path, struct statvfs& st) override;
};

// One shared instance of the real calls.
FileIo& SystemIo();

} // namespace kv::fs
