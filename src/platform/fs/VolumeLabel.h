#pragma once

#include "platform/fs/FileError.h"
#include "platform/fs/Volumes.h"

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kv::fs {

// Gives the file system of `volume` a new label through the desktop's disk service; an empty
// label removes it. A volume without a disk behind it, a missing service or a refused
// authorisation is a file error: nothing is ever pretended.
FileError SetVolumeLabel(const Volume& volume, const std::string& label);
inline FileError RemoveVolumeLabel(const Volume& volume) {
    return SetVolumeLabel(volume, {});
}

// Changes volume labels without waiting: the answer comes later, on the thread that asked,
// through the event loop.
class LabelService {
public:
    virtual ~LabelService() = default;
    // Starts giving `volume` the label (empty removes it); `done` runs once with the outcome.
    // A volume that cannot be asked at all is answered at once, before this returns.
    virtual void SetLabel(const Volume& volume, const std::string& label,
                          std::function<void(FileError)> done) = 0;
};

// The desktop's disk service (UDisks2) on `bus`: the device's object is resolved by the
// service, then its file system's SetLabel is called.
std::unique_ptr<LabelService> MakeDiskLabelService(QDBusConnection bus);
std::unique_ptr<LabelService> MakeDiskLabelService(); // on the system bus

// The disk service's object for a block device name ("sdb1", "dm-0"): letters and digits as
// they are, every other byte as "_" and two hexadecimal digits.
std::string DiskServiceObjectPath(std::string_view deviceName);

// The file error for an error name the disk service (or the bus) answered with; 0 for none.
int FileErrorFromDiskServiceError(std::string_view errorName);

} // namespace kv::fs
