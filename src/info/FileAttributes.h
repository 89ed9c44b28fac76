#pragma once

#include "files/FileErrors.h"
#include "files/SoundPlayer.h"
#include "info/FileNames.h"
#include "platform/desktop/Services.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::info {

// The attribute flags of the file last checked, as the properties dialog shows them.
struct AttributeFlags {
    bool AttrReadOnly = false;
    bool AttrArchive = false;
    bool AttrHidden = false;
    bool AttrSystem = false;

    friend bool operator==(const AttributeFlags&, const AttributeFlags&) = default;
};

AttributeFlags FlagsFromBits(unsigned bits);
// Read-only 1, hidden 2, system 4, archive 32.
unsigned BitsFromFlags(const AttributeFlags& flags);

// The name of a protected combination of bits: 1 "Read-Only", 2 "Hidden", 3 "Hidden and
// Read-Only", 4 "System", 5 "Read-Only and System", 6 "Hidden and System", 7 "Read-Only,
// Hidden, and System". Above 7 the archive bit is taken away first. Anything else (archive
// alone, nothing, the directory bit alone) has no name: the file is not protected.
QString AttributeCombinationName(int bits);

// Which files the next ApplyFileAttributes writes.
enum AttrTarget : int {
    kTargetSelection = 0,    // every entry of the selection
    kTargetCurrentFile = -1, // CurrentFullPath
    kTargetPath = 2,         // AttrTargetPath
};

// Which way CheckFileAttributes chooses its file.
enum AttrCheckMode : int {
    kCheckCurrentFile = -1,   // CurrentFullPath as it stands
    kCheckSelectionEntry = 0, // entry ListIndex of the selection becomes the current file
    kCheckPath = 2,           // PathName itself
    kCheckMediaFile = 3,      // the media file the player holds becomes the current file
};

// What the attribute check and the apply step read and change, set up by the main window.
// The values are its shared state; the hooks are its own operations. The prompter and the
// sound player must be set; a hook left empty does nothing.
struct AttributeContext {
    // The selection: full names in list order, and the list they came from (1 the file
    // list, otherwise the search results or the batch list).
    QList<QByteArray> SelectedNames;
    int ActiveList = 1;
    // The directory the file list shows, without a closing "/" (a root is "/").
    QByteArray FileListPath;

    QByteArray CurrentMediaFile;
    CurrentFileNames names;
    AttributeFlags flags;
    int AttrTargetMode = kTargetSelection;
    QByteArray AttrTargetPath;
    int DialogReply = 0; // 0 none yet, 1 Yes/OK, 2 Yes to All, 3 No, 4 Cancel

    platform::Prompter* prompter = nullptr;
    const files::SoundPlayer* sounds = nullptr;
    files::DiskStateProbe diskState; // empty: ask the system

    // Shows the properties dialog modally. When the main window has not set it, a Yes to the
    // attribute question counts as a dialog that was cancelled (reply 4).
    std::function<void()> showPropertiesDialog;
    std::function<void()> closeMedia;
    std::function<void()> updateMainCaption;
    std::function<void()> showDirectoryTotals;
    std::function<void()> refreshFileList;
};

// Reads the attribute bits of one file into the flags and, when `Ask` is true and the file is
// read-only, hidden or system, asks whether to change them. Returns 0 when nothing was
// offered, -1 when the user chose Yes (the properties dialog was shown), 3 for No or Cancel.
// A file error while reading goes to FileErrorMessage; Retry reads again, any other answer
// ends the check with what was reached.
int CheckFileAttributes(bool Ask, int ListIndex, int Mode, const QByteArray& PathName,
                        AttributeContext& context);

// Writes the flags back to the file or files the last check chose, after the player has let
// go of its file; a disk that cannot be written is refused by CheckDiskWritable for that file
// only. Ends with the dialog reply 1.
void ApplyFileAttributes(AttributeContext& context);

} // namespace kv::info
