#pragma once

#include "files/SoundPlayer.h"
#include "platform/desktop/Services.h"
#include "platform/fs/FileError.h"
#include "platform/fs/Volumes.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv::files {

// What the caller of a failed file step does next.
enum FileErrorDecision : int {
    kRetryStep = 0,
    kIgnoreError = 1,
    kGiveUp = 2,
    kUnknownFileError = 3,
};

// The box of one known file error: its text and its buttons (a MessageStyle button value).
struct FileErrorBox {
    QString text;
    int buttons = 0;
};

// The box for a file error number; nullopt for a number that has no message.
std::optional<FileErrorBox> FileErrorBoxOf(int code);

// Tells the user about a file error in a box titled "File Error" with the warning icon and
// its sound, and turns the answer into a decision: Retry 0, Ignore 1, OK or Cancel 2. A
// number without a message returns 3 and shows nothing.
int FileErrorMessage(int code, platform::Prompter& prompter, const SoundPlayer& sounds);

// The state of the volume a write would go to.
struct DiskState {
    bool removable = false;
    fs::FileError writable; // what a write there would meet; 0 when it can be tried
};

// Answers DiskState for a path; tests give their own, the program asks the system.
using DiskStateProbe = std::function<DiskState(const QByteArray& path)>;

// The volume of `path` taken from `volumes`: removable as the volume says, and a read-only
// mount counts as write-protected before the directory itself is asked.
DiskState DiskStateOf(const QByteArray& path, const std::vector<fs::Volume>& volumes);
// The same with the volumes of this machine.
DiskState DiskStateOf(const QByteArray& path);

// A removable disk that is full, write-protected (a read-only mount, or one the user may
// not write) or unavailable is refused before writing. A fixed volume is never refused
// here: its own write reports what went wrong through FileErrorMessage, and so does a
// missing directory, which is the operation's business rather than the disk's.
bool DiskWriteRefused(const DiskState& state);

// True when writing to `path` must not be tried; the user has then heard the warning sound
// and seen `message` in a box titled "Disk Write Error".
bool CheckDiskWritable(const QByteArray& path, const QString& message, platform::Prompter& prompter,
                       const SoundPlayer& sounds, const DiskStateProbe& probe = {});

} // namespace kv::files
