/*
 * Compares the free bytes of the target's volume with the size of one file and asks the user when
 * they fall short. It asks once and only hands the answer back; repeating the check after Retry is
 * the caller's part.
 */
#include "files/copy/TargetSpace.h"

#include "common/DisplayName.h"
#include "files/copy/CopyMessages.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/Volumes.h"
#include "platform/fs/copy/SafeCopy.h"

namespace kv::files {

QString MountPointOf(const QByteArray& folder) {
    const fs::Volume volume = fs::VolumeOf(folder.toStdString());
    return common::DisplayPath(
        QByteArray::fromStdString(volume.drive.empty() ? "/" : volume.drive));
}

int CheckTargetSpace(qint64 sourceSize, const QByteArray& targetDir, const QString& title,
                     fs::FileIo& io, platform::Prompter& prompter, const SoundPlayer& sounds,
                     const DriveNamer& driveOf) {
    const std::int64_t freeBytes = fs::FreeBytes(io, targetDir.toStdString());
    // A volume that cannot tell its space is tried; the write reports what it meets.
    if (freeBytes < 0 || freeBytes >= sourceSize) {
        // Exactly enough is enough: 500 bytes fit into 500 free.
        return platform::kReplyOk;
    }
    sounds.PlaySound(kWarningSound);
    const int reply =
        prompter.MessageBox(NotEnoughSpaceText(freeBytes, driveOf(targetDir)),
                            platform::kAbortRetryIgnore + platform::kExclamation, title);
    // Any reply but these two counts as Abort.
    if (reply == platform::kReplyRetry || reply == platform::kReplyIgnore) {
        return reply;
    }
    return platform::kReplyAbort;
}

} // namespace kv::files
