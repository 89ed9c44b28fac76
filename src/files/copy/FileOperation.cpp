/*
 * Carries out a copy or move of the selected files one after another and afterwards brings the
 * program's lists up to date. RunFileOperation creates one Operation, whose Run chooses the
 * target, adds up the sizes and hands each path to Item. Item settles all questions about that
 * file before Transfer moves any data on a worker thread and reduces the outcome to a Step. Item's
 * bool steers the loop: true goes on, even after a skipped file, and false ends the run. Byte
 * counts, the cancel flag and the "Yes to All" answers are shared by all files of the run.
 */
#include "files/copy/FileOperation.h"

#include "files/FileErrors.h"
#include "files/copy/CopyMessages.h"
#include "files/copy/OffThread.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/ErrorCodes.h"

#include <QDateTime>
#include <cerrno>
#include <sys/stat.h>

namespace kv::files {

namespace {

using platform::kExclamation;

std::string Native(const QByteArray& path) {
    return path.toStdString();
}

// Joins seconds and nanoseconds into milliseconds and drops the rest: 5 s and 250,999,999 ns give
// 5250.
QDateTime ModifiedOf(const struct stat& st) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                          st.st_mtim.tv_nsec / 1000000);
}

// The state of a single run. It is built for one call and then discarded, so counters and answers
// start afresh each time.
class Operation {
public:
    Operation(const QString& op, FileOperationContext& context, FileOperationUi& ui)
        : op_(op), move_(op == QLatin1String("Move")), context_(context), ui_(ui), io_(*context.io),
          confirmCopy_(context.confirmCopy != 0), confirmReplace_(context.confirmReplace != 0) {}

    FileOperationResult Run() {
        if (op_ != QLatin1String("Move") && op_ != QLatin1String("Copy")) {
            return result_; // a delete has its own steps
        }
        if (context_.selection.isEmpty()) {
            context_.sounds->PlaySound(kWarningSound);
            context_.prompter->MessageBox(QStringLiteral("No file(s) selected."),
                                          platform::kOkOnly + kExclamation, op_);
            return result_;
        }
        Call(context_.closeMedia);
        const std::optional<QByteArray> target = ui_.ChooseTarget(op_);
        if (!target) {
            // Nothing has changed, so passing false rules out the search question, but the drive
            // information is still refreshed and the highlight cleared.
            AskRefreshSearch(false, context_);
            return result_;
        }
        targetDir_ = *target;
        // Later code appends the bare file name to this path and compares it with fileListDir,
        // which also ends in "/". Without the slash, "/a" and "b.txt" would join as "/ab.txt".
        if (!targetDir_.endsWith('/')) {
            targetDir_ += '/';
        }
        // A file whose Stat fails adds nothing to the total; Item likewise counts such a file as 0
        // bytes.
        for (const QByteArray& item : context_.selection) {
            struct stat st {};
            if (io_.Stat(Native(item), st) == 0) {
                total_ += st.st_size;
            }
        }
        ui_.ShowProgress(VerbOf(op_) + QStringLiteral("..."), op_ + QStringLiteral(" File:"),
                         total_, &cancel_);
        ui_.ShowBlocks(0, 0);
        for (const QByteArray& item : context_.selection) {
            // The flag is tested before each file, so a Cancel pressed during one file stops the
            // run before the next one raises any question.
            if (cancel_.load() || !Item(item)) {
                break;
            }
        }
        ui_.HideProgress();
        Call(context_.clearSelection);
        // The lists are reloaded only if at least one file went through, and then only if the
        // shown folder was affected or the selection came from the file list.
        if (result_.filesDone > 0 && (result_.mainListChanged || context_.selectionFromFileList)) {
            Call(context_.refreshLists);
        }
        AskRefreshSearch(result_.searchResultsChanged, context_);
        return result_;
    }

private:
    static void Call(const std::function<void()>& hook) {
        if (hook) {
            hook();
        }
    }

    // One file; false ends the operation.
    bool Item(const QByteArray& item) {
        // The folder part keeps its slash: "/a/b.txt" gives "/a/" and "b.txt". Done relies on this
        // when it compares folders.
        const qsizetype slash = item.lastIndexOf('/');
        const QByteArray sourceDir = item.left(slash + 1);
        const QByteArray name = item.mid(slash + 1);
        struct stat source {};
        // A failed Stat does not end the item here. It goes on with size 0, and a failure of the
        // copy itself is reported by Transfer.
        const bool sourceFound = io_.Stat(Native(item), source) == 0;
        const qint64 size = sourceFound ? source.st_size : 0;
        ui_.ShowFiles(ShownPath(item), QString());

        const QByteArray targetPath = targetDir_ + name;
        // The folder comparison catches a copy into the file's own folder; the second one catches
        // a target name that leads to the same file from elsewhere. This must come before any
        // transfer, which could otherwise replace the source with itself.
        if (fs::SameFile(io_, Native(sourceDir), Native(targetDir_)) ||
            fs::SameFile(io_, Native(item), Native(targetPath))) {
            context_.sounds->PlaySound(kWarningSound);
            const int reply = context_.prompter->MessageBox(SameFileText(op_, item, targetDir_),
                                                            platform::kOkCancel + kExclamation,
                                                            SameFileTitle(op_));
            return Skip(size, reply == platform::kReplyOk);
        }
        ui_.ShowFiles(ShownPath(item), ShownPath(targetPath));

        if (confirmCopy_) {
            switch (ui_.ConfirmCopy(op_, ShownPath(item), ShownPath(targetPath))) {
            case kYes:
                break;
            case kYesToAll:
                confirmCopy_ = false;
                break;
            case kNo:
                return Skip(size, true);
            // Cancel and any unexpected reply end the whole operation, not just this file.
            default:
                return false;
            }
        }

        // A target that appears between the question and the commit is asked about again.
        for (int asked = 0; asked < 3; ++asked) {
            struct stat existing {};
            // Checked again in every round, because both the replace question and the replace
            // option passed to Transfer depend on it.
            const bool targetExists = io_.Stat(Native(targetPath), existing) == 0;
            if (targetExists) {
                if (context_.askAttributes &&
                    context_.askAttributes(targetPath, true) != AttributeAnswer::Continue) {
                    return false;
                }
                if (confirmReplace_) {
                    switch (ui_.ConfirmReplace(
                        ShownPath(targetPath),
                        SizeAndDateText(existing.st_size, ModifiedOf(existing)), ShownPath(item),
                        SizeAndDateText(size, ModifiedOf(source)))) {
                    case kYes:
                        break;
                    case kYesToAll:
                        confirmReplace_ = false;
                        break;
                    case kNo:
                        return Skip(size, true);
                    default:
                        return false;
                    }
                }
            }
            // A move within one device needs no room for a second copy of the data, so the space
            // check is left out.
            const bool rename = move_ && fs::OnSameDevice(io_, Native(item), Native(targetDir_));
            if (!rename) {
                // Any reply other than OK, Ignore or Abort, such as Retry, measures the space
                // again, which gives the user time to change the disk.
                while (true) {
                    const int space =
                        CheckTargetSpace(size, targetDir_, VerbOf(op_) + "...", io_,
                                         *context_.prompter, *context_.sounds, context_.driveOf);
                    if (space == platform::kReplyOk) {
                        break;
                    }
                    if (space == platform::kReplyIgnore) {
                        return Skip(size, true);
                    }
                    if (space == platform::kReplyAbort) {
                        // Run hides the progress display again after its loop, so HideProgress has
                        // to accept a second call.
                        ui_.HideProgress();
                        return false;
                    }
                }
            }
            // Only a move takes the source away, so a copy never asks about the source's
            // attributes. Unlike the target's check, this one can skip the single file.
            if (move_ && context_.askAttributes) {
                switch (context_.askAttributes(item, false)) {
                case AttributeAnswer::Continue:
                    break;
                case AttributeAnswer::Skip:
                    return Skip(size, true);
                case AttributeAnswer::Stop:
                    return false;
                }
            }
            // Cancel may have been pressed while the questions were open, so the flag is read once
            // more before any data is touched.
            if (cancel_.load()) {
                return false;
            }

            const Step step = Transfer(item, targetPath, targetExists, size);
            if (step == Step::kTargetAppeared) {
                continue;
            }
            if (step == Step::kDone) {
                Done(sourceDir);
            }
            return step != Step::kStop;
        }
        // Reached when the target has appeared anew in all three rounds; the run then ends instead
        // of asking for ever.
        return false;
    }

    // What Item does after a transfer: kDone is counted and goes on, kSkipped goes on uncounted,
    // kStop ends the run and kTargetAppeared repeats the questions.
    enum class Step { kDone, kSkipped, kStop, kTargetAppeared };

    // Loops until the file is finished, given up or sent back to Item. Each retry starts the whole
    // file again with new options.
    Step Transfer(const QByteArray& item, const QByteArray& targetPath, bool replace, qint64 size) {
        while (true) {
            fs::CopyOptions options;
            options.replace = replace;
            options.chunkBytes = context_.chunkBytes;
            options.cancel = &cancel_;
            const bool stepwise = fs::PlanChunkedCopy(size).chunked;
            // The worker gets its own copies of the paths and the move flag, so it does not read
            // this object's members for them.
            const std::string from = Native(item);
            const std::string to = Native(targetPath);
            const bool move = move_;
            // Drops the partial count of a failed attempt, so a retry does not begin with bytes it
            // has not copied.
            fileDone_ = 0;
            const fs::CopyOutcome outcome = RunOffThread(
                [&io = io_, options, stepwise, from, to,
                 move](const std::function<void(std::int64_t)>& progress) mutable {
                    // Files that are not copied in chunks get no progress callback; their blocks
                    // advance in one step when the file is finished.
                    if (stepwise) {
                        options.progress = progress;
                    }
                    return move ? fs::MoveFileSafely(io, from, to, options)
                                : fs::CopyFileSafely(io, from, to, options);
                },
                [this](std::int64_t done) {
                    fileDone_ = done;
                    ShowBlocks();
                });
            switch (outcome.status) {
            case fs::CopyStatus::kDone:
                Advance(size);
                return Step::kDone;
            case fs::CopyStatus::kCancelled:
                return Step::kStop;
            case fs::CopyStatus::kSourceChanged: {
                context_.sounds->PlaySound(kWarningSound);
                const int reply = context_.prompter->MessageBox(SourceChangedText(op_, item),
                                                                platform::kOkCancel + kExclamation,
                                                                SameFileTitle(op_));
                return Skip(size, reply == platform::kReplyOk) ? Step::kSkipped : Step::kStop;
            }
            case fs::CopyStatus::kFailed:
                break;
            }
            // Something created the target after Item looked. Going back to Item lets the user
            // answer for the new file instead of overwriting it unasked.
            if (outcome.step == fs::CopyStep::kCommit && outcome.err == EEXIST) {
                return Step::kTargetAppeared;
            }
            if (outcome.step == fs::CopyStep::kRemoveSource) {
                // The target is whole; only the source is still there.
                Done(item.left(item.lastIndexOf('/') + 1));
                return RemoveSource(item, outcome.err) ? Step::kSkipped : Step::kStop;
            }
            if (!RetryAfter(outcome.err, outcome.path)) {
                return Step::kStop;
            }
        }
    }

    // Asks first and then tries to delete, since the caller has already had one failure. False
    // means the user gave up, which ends the run.
    bool RemoveSource(const QByteArray& item, int err) {
        while (RetryAfter(err, Native(item))) {
            const int r = io_.Unlink(Native(item));
            if (r == 0) {
                return true;
            }
            // Unlink returns a negated errno, so -13 becomes 13 for the next message.
            err = -r;
        }
        return false;
    }

    // Tells the user about a failed call; true when the step is to be tried again.
    bool RetryAfter(int err, const std::string& path) {
        int code = fs::FileErrorFromErrno(err, path);
        // An errno with no file error of its own is shown as a general access error, so the
        // message always has a nonzero code.
        if (code == 0) {
            code = fs::kFileAccessError;
        }
        return FileErrorMessage(code, *context_.prompter, *context_.sounds) == kRetryStep;
    }

    // Counts a skipped file's bytes as handled, so the display can still reach the end. It hands
    // goOn back unchanged so that callers can return it directly.
    bool Skip(qint64 size, bool goOn) {
        Advance(size);
        return goOn;
    }

    // Records a finished file. A copy alters only the target folder, while a move alters the
    // source folder too, so that one is checked only for moves. Both flags can be set but are
    // never cleared during a run.
    void Done(const QByteArray& sourceDir) {
        ++result_.filesDone;
        const bool listShows =
            targetDir_ == context_.fileListDir || (move_ && sourceDir == context_.fileListDir);
        result_.mainListChanged = result_.mainListChanged || listShows;
        if (context_.inSearchResults && (context_.inSearchResults(targetDir_) ||
                                         (move_ && context_.inSearchResults(sourceDir)))) {
            result_.searchResultsChanged = true;
        }
    }

    void Advance(qint64 size) {
        done_ += size;
        // The finished file is now part of done_; leaving its partial count in place would count
        // it twice.
        fileDone_ = 0;
        ShowBlocks();
    }

    void ShowBlocks() {
        // With files of 100 and 200 bytes, halfway through the second done_ is 100 and fileDone_
        // is 100, so 200 of 300 is shown.
        const qint64 done = done_ + fileDone_;
        ui_.ShowBlocks(fs::LitBlocks(done, total_), fs::PercentDone(done, total_));
    }

    const QString op_;
    const bool move_;
    FileOperationContext& context_;
    FileOperationUi& ui_;
    fs::FileIo& io_;
    bool confirmCopy_;
    bool confirmReplace_;
    // Set once by Run, before the first Item call, and ends in "/" from then on.
    QByteArray targetDir_;
    qint64 total_ = 0;
    qint64 done_ = 0;
    qint64 fileDone_ = 0;
    // The progress display and the copy options both hold its address. It is atomic because the
    // worker thread can read it while this thread sets it, and it must outlive both uses.
    std::atomic<bool> cancel_{false};
    FileOperationResult result_;
};

} // namespace

// Maps the check's code and reply to an action. Codes 0 with any reply and -1 with reply 1
// continue. Code 3 with No skips a source but stops for a target, and everything else stops, such
// as -1 with a cancelled properties dialog.
AttributeAnswer AttributeAnswerOf(int checked, int reply, bool isTarget) {
    if (checked == 0 || (checked == -1 && reply == kYes)) {
        return AttributeAnswer::Continue;
    }
    if (!isTarget && checked == 3 && reply == platform::kReplyNo) {
        return AttributeAnswer::Skip;
    }
    return AttributeAnswer::Stop;
}

FileOperationResult RunFileOperation(const QString& op, FileOperationContext& context,
                                     FileOperationUi& ui) {
    return Operation(op, context, ui).Run();
}

// The order matters: the drive information is refreshed before the question appears, and the
// highlight is cleared last, after any new search. Both happen even when nothing changed.
void AskRefreshSearch(bool changed, FileOperationContext& context) {
    if (context.refreshDriveInfo) {
        context.refreshDriveInfo();
    }
    // Without the searchResultsExist hook there is no question, even if changed is true.
    if (changed && context.searchResultsExist && context.searchResultsExist()) {
        context.sounds->PlaySound(kQuestionSound);
        const int reply = context.prompter->MessageBox(
            QStringLiteral("The contents of this drive have changed.\n") +
                QStringLiteral("Do you want to update the Search Results window?"),
            platform::kYesNo + platform::kQuestion, QStringLiteral("Search Results:"));
        if (reply == platform::kReplyYes && context.rerunSearch) {
            context.rerunSearch();
        }
    }
    if (context.clearHighlight) {
        context.clearHighlight();
    }
}

} // namespace kv::files
