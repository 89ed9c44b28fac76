#pragma once

#include "files/AttributeAnswer.h"
#include "files/SoundPlayer.h"
#include "files/copy/ProgressUi.h"
#include "files/copy/TargetSpace.h"
#include "platform/desktop/Services.h"
#include "platform/fs/copy/FileIo.h"
#include "platform/fs/copy/SafeCopy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace kv::files {

// The answer of the file operations' dialogs.
enum OperationReply : int {
    kNoReply = 0,
    kYes = 1, // Yes, or OK
    kYesToAll = 2,
    kNo = 3,
    kCancel = 4,
};

// What a copy or move asks the user and shows while it runs: the real dialogs, or a script.
class FileOperationUi : public ProgressUi {
public:
    // The target folder (ending in "/"), or nullopt when the user cancelled.
    virtual std::optional<QByteArray> ChooseTarget(const QString& op) = 0;
    // Confirm File Copy/Move; an OperationReply.
    virtual int ConfirmCopy(const QString& op, const QString& source, const QString& target) = 0;
    // Confirm File Replace; an OperationReply.
    virtual int ConfirmReplace(const QString& target, const QString& targetFacts,
                               const QString& source, const QString& sourceFacts) = 0;
};

// The attribute question's outcome as the operation acts on it: `checked` is what the
// attribute check returned (0 nothing asked, -1 the properties dialog was shown, 3 No or
// Cancel) and `reply` the dialog reply it left (1 the properties dialog's OK, or the message
// box reply of the question). A source skipped with No goes on with the next file; for a
// target everything but OK ends the operation.
AttributeAnswer AttributeAnswerOf(int checked, int reply, bool isTarget);

// Everything a copy or move needs from the program: the services, the settings, the selection
// and the main window's own operations. Hooks left empty do nothing.
struct FileOperationContext {
    platform::Prompter* prompter = nullptr;
    const SoundPlayer* sounds = nullptr;
    fs::FileIo* io = &fs::SystemIo();

    // The selection: full paths in order, and whether it came from the file list.
    QList<QByteArray> selection;
    bool selectionFromFileList = true;
    // The folder the main file list shows, ending in "/".
    QByteArray fileListDir;
    // True for a folder that holds entries of the search results.
    std::function<bool(const QByteArray& folder)> inSearchResults;

    // The confirmation switches: [MAIN] ConfirmCopy and WINFILE.INI ConfirmReplace (1 asks).
    int confirmCopy = 1;
    int confirmReplace = 1;

    // Asks about a read-only, hidden or system file before it is replaced (`isTarget`) or
    // moved away; empty: every file goes on.
    std::function<AttributeAnswer(const QByteArray& path, bool isTarget)> askAttributes;
    std::function<void()> closeMedia;
    std::function<void()> clearSelection;   // empties the selection after the operation
    std::function<void()> clearHighlight;   // takes the lists' highlight away at the very end
    std::function<void()> refreshLists;     // the file and directory lists of the main window
    std::function<void()> refreshDriveInfo; // the drive information and the totals
    std::function<bool()> searchResultsExist;
    // Runs the last search again; the search owns it.
    std::function<void()> rerunSearch;
    DriveNamer driveOf = MountPointOf;

    std::int64_t chunkBytes = fs::kMaxCopyChunkBytes;
};

// What the operation did, for the caller and the tests.
struct FileOperationResult {
    int filesDone = 0;
    bool mainListChanged = false;
    bool searchResultsChanged = false;
};

// Moves or copies (`op` "Move" or "Copy") the selection into the folder the user chooses,
// file by file, with the confirmations, the space check, the progress window and Cancel.
// The data is copied on a worker thread; every question stays on this thread. Any other `op`
// does nothing here.
FileOperationResult RunFileOperation(const QString& op, FileOperationContext& context,
                                     FileOperationUi& ui);

// After an operation that changed folders of the search results, offers to search again.
void AskRefreshSearch(bool changed, FileOperationContext& context);

} // namespace kv::files
