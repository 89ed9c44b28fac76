#pragma once

#include "platform/fs/Volumes.h"

#include <QObject>
#include <vector>

class QSocketNotifier;

namespace kv::fs {

// Where the drive list comes from, and the news that it may have changed.
class VolumeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::vector<Volume> Volumes() const = 0;

signals:
    void changed();
};

// The drives of this machine, watched through the kernel's mount table: an open mountinfo
// file reports every mount and unmount as an exceptional condition (POLLPRI), so nothing is
// polled on a timer.
class MountTableWatcher final : public VolumeSource {
    Q_OBJECT
public:
    explicit MountTableWatcher(VolumeSources sources = {}, QObject* parent = nullptr);
    ~MountTableWatcher() override;

    std::vector<Volume> Volumes() const override;
    // False when the mount table could not be opened; the list is then only read when asked.
    bool Watching() const { return notifier_ != nullptr; }

private:
    VolumeSources sources_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kv::fs
