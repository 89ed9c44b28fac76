#pragma once

#include "platform/fs/copy/FileIo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>

namespace kv::fs::test {

// The real calls, with the faults a test asks for.
class FaultyFileIo : public SystemFileIo {
public:
    // Writes fail with `writeError` once this many bytes have been written (< 0: never).
    long long failWritesAfter = -1;
    int writeError = ENOSPC;
    // Opening a file for writing fails with this errno (0: never).
    int createError = 0;
    // copy_file_range is refused, as some file systems do.
    bool refuseCopyRange = false;
    // Every stat answers names without regard to case, as vfat does.
    bool caseInsensitiveNames = false;
    // Stat of any name under this folder reports another device.
    std::string otherDeviceFolder;
    // The free bytes every volume reports (< 0: what the volume says).
    long long freeBytes = -1;
    // Called after each successful data write with the bytes written so far.
    std::function<void(long long written)> afterWrite;

    long long written = 0;

    int Open(const std::string& path, int flags, mode_t mode = 0) override {
        if (createError != 0 && (flags & (O_WRONLY | O_RDWR))) {
            return -createError;
        }
        return SystemFileIo::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t length) override {
        if (const ssize_t refused = Refused(length)) {
            return refused;
        }
        return Counted(SystemFileIo::Write(fd, buffer, Allowed(length)));
    }
    ssize_t CopyFileRange(int in, int out, std::size_t length) override {
        if (refuseCopyRange) {
            return -EXDEV;
        }
        if (const ssize_t refused = Refused(length)) {
            return refused;
        }
        return Counted(SystemFileIo::CopyFileRange(in, out, Allowed(length)));
    }
    int Stat(const std::string& path, struct stat& st) override {
        int r = SystemFileIo::Stat(path, st);
        if (r == -ENOENT && caseInsensitiveNames) {
            r = SystemFileIo::Stat(FoldedMatch(path), st);
        }
        if (r == 0 && !otherDeviceFolder.empty() && path.starts_with(otherDeviceFolder)) {
            st.st_dev ^= 0x5a5a;
        }
        return r;
    }
    int Rename(const std::string& from, const std::string& to, bool noReplace) override {
        if (!otherDeviceFolder.empty() &&
            (from.starts_with(otherDeviceFolder) != to.starts_with(otherDeviceFolder))) {
            return -EXDEV;
        }
        return SystemFileIo::Rename(from, to, noReplace);
    }

    int Statvfs(const std::string& path, struct statvfs& st) override {
        const int r = SystemFileIo::Statvfs(path, st);
        if (r == 0 && freeBytes >= 0) {
            st.f_bavail = static_cast<fsblkcnt_t>(freeBytes);
            st.f_frsize = 1;
        }
        return r;
    }

private:
    ssize_t Refused(std::size_t) const {
        if (failWritesAfter >= 0 && written >= failWritesAfter) {
            return -writeError;
        }
        return 0;
    }
    std::size_t Allowed(std::size_t length) const {
        if (failWritesAfter >= 0 && written + static_cast<long long>(length) > failWritesAfter) {
            return static_cast<std::size_t>(failWritesAfter - written);
        }
        return length;
    }
    ssize_t Counted(ssize_t n) {
        if (n > 0) {
            written += n;
            if (afterWrite) {
                afterWrite(written);
            }
        }
        return n;
    }
    // The name in the same folder that equals `path`'s last part without regard to ASCII case.
    static std::string FoldedMatch(const std::string& path) {
        const auto slash = path.rfind('/');
        const std::string folder = path.substr(0, slash);
        const std::string name = path.substr(slash + 1);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string other = entry.path().filename().string();
            if (other.size() == name.size() &&
                std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return folder + "/" + other;
            }
        }
        return path;
    }
};

} // namespace kv::fs::test
