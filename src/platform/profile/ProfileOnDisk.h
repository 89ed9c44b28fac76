#pragma once

#include "platform/profile/ProfileFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kv::profile {

// One INI file parsed once and kept: every read is answered from the parsed lines, and the file
// is parsed again only when it changed on disk since (another identity, size or time).
class ProfileOnDisk {
public:
    explicit ProfileOnDisk(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& Path() const { return file_; }
    // The file as it is now. A missing file, or one that cannot be read, reads as empty.
    const ProfileFile& Current();
    // Why the file could not be read at the last look; nothing when it was read or is missing.
    const std::optional<std::string>& ReadError();

    // Applies `edit` to the current contents and replaces the file with the result in one
    // atomic write. A file that exists but cannot be read is never replaced. Returns the reason
    // when nothing was written.
    std::optional<std::string> Update(const std::function<void(ProfileFile&)>& edit);

private:
    struct Stamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedNs = 0, changedNs = 0;
        int error = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::filesystem::path& file);
    void Refresh();

    std::filesystem::path file_;
    ProfileFile profile_;
    std::optional<Stamp> stamp_; // of the contents in profile_; nothing before the first look
    std::optional<std::string> readError_;
};

} // namespace kv::profile
