/*
 * Keeps one parsed copy of an INI file in step with the disk by comparing the results of stat.
 * Each look goes through Refresh, which parses again when the stamp differs, and Update edits that
 * same copy and then saves it, so readers and writers share profile_ and stamp_.
 */
#include "platform/profile/ProfileOnDisk.h"

#include <cerrno>
#include <sys/stat.h>

namespace kv::profile {

ProfileOnDisk::Stamp ProfileOnDisk::StampOf(const std::filesystem::path& file) {
    Stamp stamp;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // The error code is part of the stamp, so a change from missing to forbidden also counts
        // as a change.
        stamp.error = errno;
        return stamp;
    }
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    stamp.changedNs = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return stamp;
}

void ProfileOnDisk::Refresh() {
    // Taken before the read: if the file changes in between, the stored stamp is older than the
    // contents and the next look reads again.
    const Stamp now = StampOf(file_);
    if (stamp_ && *stamp_ == now) {
        return;
    }
    std::string bytes;
    std::string error;
    readError_.reset();
    switch (ReadWholeFile(file_, &bytes, &error)) {
    case FileRead::Read:
        profile_ = ProfileFile::Parse(std::move(bytes));
        break;
    case FileRead::Missing:
        profile_ = ProfileFile{};
        break;
    case FileRead::Unreadable:
        profile_ = ProfileFile{};
        readError_ = error;
        break;
    }
    stamp_ = now;
}

const ProfileFile& ProfileOnDisk::Current() {
    Refresh();
    return profile_;
}

const std::optional<std::string>& ProfileOnDisk::ReadError() {
    Refresh();
    return readError_;
}

std::optional<std::string> ProfileOnDisk::Update(const std::function<void(ProfileFile&)>& edit) {
    Refresh();
    if (readError_) {
        return readError_;
    }
    edit(profile_);
    std::string error;
    if (!profile_.Save(file_, &error)) {
        // What is held now differs from the file: read it again at the next look.
        stamp_.reset();
        return error;
    }
    stamp_ = StampOf(file_);
    return std::nullopt;
}

} // namespace kv::profile
