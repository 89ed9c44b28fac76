#include "platform/fs/MountTableWatcher.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace kv::fs {

MountTableWatcher::MountTableWatcher(VolumeSources sources, QObject* parent)
    : VolumeSource(parent), sources_(std::move(sources)) {
    fd_ = ::open(sources_.mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Exception, this);
    // Polling the file takes the news; nothing has to be read from it.
    connect(notifier_, &QSocketNotifier::activated, this, [this] { emit changed(); });
}

MountTableWatcher::~MountTableWatcher() {
    delete notifier_;
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<Volume> MountTableWatcher::Volumes() const {
    return ListVolumes(sources_);
}

} // namespace kv::fs
