#pragma once

#include "batch/options/BatchOptions.h"
#include "files/AttributeAnswer.h"
#include "files/SoundPlayer.h"
#include "files/copy/FileOperation.h"
#include "files/copy/TargetSpace.h"
#include "platform/desktop/Services.h"
#include "platform/fs/copy/FileIo.h"

#include <QByteArray>
#include <QDateTime>
#include <atomic>
#include <functional>
#include <vector>

namespace kv::batch {

// Everything a batch run needs from the program. The window gives its dialogs; the command
// line gives answers of its own through the same interfaces.
struct BatchRunContext {
    platform::Prompter* prompter = nullptr;
    const files::SoundPlayer* sounds = nullptr;
    fs::FileIo* io = &fs::SystemIo();
    // The progress window and the replace question.
    files::FileOperationUi* ui = nullptr;

    // The program's home: BATCHLOG.TXT and BATCHUNDO.TXT go there.
    QByteArray home;
    // The batch file last chosen in the batch file dialog (empty when none).
    QByteArray batchFile;
    // WINFILE.INI ConfirmReplace (1 asks).
    int confirmReplace = 1;
    // Asks about a read-only, hidden or system target before it is replaced; empty: go on.
    std::function<files::AttributeAnswer(const QByteArray& path)> askAttributes;
    files::DriveNamer driveOf = files::MountPointOf;
    // Checks the destination before anything is written; empty: the disk write check.
    std::function<bool(const QByteArray& dir)> destinationRefused;
    // Hides the options dialog and brings the main window forward before the first entry.
    std::function<void()> beforeEntries;
    // After the last entry (or the stop): the main window's lists and drive information.
    std::function<void(bool anythingDone)> afterEntries;
    // The beep before "Done!".
    std::function<void()> beep;
    // Opens the error log in the desktop's text viewer.
    std::function<void(const QByteArray& logPath)> openLog;
    // A second cancel flag (Ctrl+C on the command line).
    const std::atomic<bool>* interrupt = nullptr;
    // Threads that decode and encode pictures; 0: the cores this process may use.
    int workers = 0;
    int dither = 0;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Called with each entry as it is taken and with how it ended (the command line's lines).
    std::function<void(qsizetype index, qsizetype count, const QByteArray& source,
                       const QByteArray& target, const QString& outcome)>
        entryDone;
};

struct BatchRunResult {
    // Stopped before processing (a refused plan, the disk check, the preview's Cancel, a log
    // that could not be made): the options dialog stays.
    bool abandoned = false;
    bool refused = false; // a refused plan or destination (the command line's status 2)
    bool cancelled = false;
    bool stopped = false; // a question's Cancel, Abort of the space check, a given-up error
    int done = 0;
    int failed = 0;
    int skipped = 0;
    QByteArray logPath;
};

// Runs the batch of `options` over `entries` (full paths in list order): the plan, the
// preview question, the log, the progress window, the questions for each entry and its
// rename or save, "Done!" and the error-count question.
BatchRunResult RunBatch(const std::vector<QByteArray>& entries, const BatchOptions& options,
                        BatchRunContext& context);

// "Batch Processing...": the title of the space check's box.
inline const QString kSpaceTitle = QStringLiteral("Batch Processing...");

} // namespace kv::batch
