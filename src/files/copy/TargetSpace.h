#pragma once

#include "files/SoundPlayer.h"
#include "platform/desktop/Services.h"
#include "platform/fs/copy/FileIo.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace kv::files {

// The volume a folder lies on, as the space message names it.
using DriveNamer = std::function<QString(const QByteArray& folder)>;

// The mount point of the folder's volume, made fit to show.
QString MountPointOf(const QByteArray& folder);

// Whether a file of `sourceSize` bytes fits into `targetDir`. The copy is written beside the
// old target before it replaces it, so the whole size must be free. Returns kReplyOk when it
// fits (or when the volume cannot say), else the answer to the Abort/Retry/Ignore box titled
// `title` (kReplyAbort, kReplyRetry or kReplyIgnore).
int CheckTargetSpace(qint64 sourceSize, const QByteArray& targetDir, const QString& title,
                     fs::FileIo& io, platform::Prompter& prompter, const SoundPlayer& sounds,
                     const DriveNamer& driveOf = MountPointOf);

} // namespace kv::files
