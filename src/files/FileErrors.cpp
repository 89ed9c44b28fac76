/*
 * Turns file error numbers into message boxes and decides whether a disk may be written before an
 * operation starts. For an error that has already happened, FileErrorMessage looks up the box,
 * plays the sound, asks the user and returns a decision to the caller. For the check beforehand,
 * CheckDiskWritable gets a DiskState from the probe or the system, and DiskWriteRefused judges it.
 * In both paths the sound comes before the box, because MessageBox returns only with the user's
 * answer.
 */
#include "files/FileErrors.h"

#include "platform/desktop/MessageStyle.h"
#include "platform/fs/DiskWritable.h"
#include "platform/fs/ErrorCodes.h"

namespace kv::files {

using platform::kExclamation;
using platform::kOkOnly;
using platform::kRetryCancel;

// Only 61, 68 and 76 offer Retry and Cancel; the other known numbers have a lone OK, which
// FileErrorMessage turns into kGiveUp. A new case needs kRetryCancel if the caller is to be able
// to repeat the step.
std::optional<FileErrorBox> FileErrorBoxOf(int code) {
    switch (code) {
    case 52:
    case 64:
        return FileErrorBox{QStringLiteral("That file name is illegal."), kOkOnly};
    case 53:
        return FileErrorBox{QStringLiteral("File not found."), kOkOnly};
    case 54:
        return FileErrorBox{QStringLiteral("Can't open your file for that type of access."),
                            kOkOnly};
    case 55:
        return FileErrorBox{QStringLiteral("That file is already open."), kOkOnly};
    case 57:
        return FileErrorBox{QStringLiteral("Device I/O error."), kOkOnly};
    case 61:
        return FileErrorBox{QStringLiteral("Destination drive full.  ") +
                                QStringLiteral("Insert a new disk to continue."),
                            kRetryCancel};
    case 62:
        return FileErrorBox{QStringLiteral("This file has a nonstandard end-of-file marker,") +
                                QStringLiteral("or an attempt was made to read beyond ") +
                                QStringLiteral("the end-of-file marker."),
                            kOkOnly};
    case 68:
        return FileErrorBox{QStringLiteral("That device appears to be unavailable."), kRetryCancel};
    case 70:
        return FileErrorBox{QStringLiteral("Permission denied.  An attempt was made to ") +
                                QStringLiteral("write to a write-protected disk or to access ") +
                                QStringLiteral("a locked file."),
                            kOkOnly};
    case 71:
        return FileErrorBox{QStringLiteral("The disk is not ready."), kOkOnly};
    case 75:
        return FileErrorBox{QStringLiteral("File access error."), kOkOnly};
    case 76:
        return FileErrorBox{QStringLiteral("That path doesn't exist."), kRetryCancel};
    default:
        return std::nullopt;
    }
}

int FileErrorMessage(int code, platform::Prompter& prompter, const SoundPlayer& sounds) {
    const auto box = FileErrorBoxOf(code);
    // Without a box there is neither sound nor question, so a caller that gets kUnknownFileError
    // must deal with the number itself. Zero also ends up here.
    if (!box) {
        return kUnknownFileError;
    }
    sounds.PlaySound(kWarningSound);
    switch (
        prompter.MessageBox(box->text, box->buttons + kExclamation, QStringLiteral("File Error"))) {
    case platform::kReplyRetry:
        return kRetryStep;
    case platform::kReplyIgnore:
        return kIgnoreError;
    default:
        // OK, Cancel, or a box closed without an answer: the caller gives up.
        return kGiveUp;
    }
}

DiskState DiskStateOf(const QByteArray& path, const std::vector<fs::Volume>& volumes) {
    const std::string native = path.toStdString();
    const fs::Volume volume = fs::VolumeOf(native, volumes);
    DiskState state;
    state.removable = volume.removable;
    // A read-only mount settles the answer at once, and DiskWritable is asked only for other
    // volumes.
    state.writable =
        volume.readOnly ? fs::FileError{fs::kPermissionDenied} : fs::DiskWritable(native);
    return state;
}

DiskState DiskStateOf(const QByteArray& path) {
    // Only the mount table and the removable flags are needed; asking every mount for its
    // space could wait on a network mount that has gone away.
    fs::VolumeSources sources;
    sources.querySpace = false;
    return DiskStateOf(path, fs::ListVolumes(sources));
}

bool DiskWriteRefused(const DiskState& state) {
    // The error code of a fixed volume is ignored here, even when it says the disk is full.
    if (!state.removable) {
        return false;
    }
    switch (state.writable.code) {
    case fs::kDiskFull:
    case fs::kPermissionDenied:
    case fs::kDeviceUnavailable:
    case fs::kDeviceIoError:
        return true;
    // Covers code 0 as well as errors that do not concern the disk, such as a missing directory;
    // the write is then tried and reports for itself.
    default:
        return false;
    }
}

bool CheckDiskWritable(const QByteArray& path, const QString& message, platform::Prompter& prompter,
                       const SoundPlayer& sounds, const DiskStateProbe& probe) {
    // An empty std::function tests as false, so leaving out the probe means the real volumes are
    // listed on each call.
    const DiskState state = probe ? probe(path) : DiskStateOf(path);
    if (!DiskWriteRefused(state)) {
        return false;
    }
    sounds.PlaySound(kWarningSound);
    // The answer is not used: the box has only OK, and the write is refused whatever the user
    // does.
    prompter.MessageBox(message, kOkOnly + kExclamation, QStringLiteral("Disk Write Error"));
    return true;
}

} // namespace kv::files
