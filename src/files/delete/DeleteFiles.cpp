/*
 * Deletes the chosen files one after another, or the current directory with what it holds, for
 * good or into the trash as the context says. A listed file passes the attribute question and the
 * confirmation before it is removed, and a failed removal is tried again for as long as the user
 * answers Retry. Only the file list drives the progress window. The outcome tells the caller
 * whether something changed and, for a directory, which one to show next.
 */
#include "files/delete/DeleteFiles.h"

#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "common/PathText.h"
#include "files/FileErrors.h"
#include "files/delete/DeleteDialogs.h"
#include "files/delete/Messages.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/fs/copy/CopyChunks.h"

#include <atomic>
#include <sys/stat.h>

namespace kv::files {

namespace {

// Runs `step` until it succeeds; a failure is told, and only Retry tries it again.
template <class Step> bool UntilDoneOrGivenUp(const FileCommandContext& context, Step step) {
    for (;;) {
        const fs::FileError error = step();
        if (!error) {
            return true;
        }
        // There is no limit on the tries. On any answer but Retry the caller gets false and must
        // not go on as if the step were done.
        if (FileErrorMessage(error.code, *context.prompter, *context.sounds) != kRetryStep) {
            return false;
        }
    }
}

AttributeAnswer AskAttributes(const FileCommandContext& context, const QByteArray& path,
                              int index) {
    // With no question set, the file counts as cleared to go on. `index` is the place in the list
    // of names, or -1 for a file met inside a directory tree.
    return context.attributeQuestion ? context.attributeQuestion(path, index)
                                     : AttributeAnswer::Continue;
}

fs::FileError RemoveOrTrash(const FileCommandContext& context, const QByteArray& path) {
    const std::string native = path.toStdString();
    return context.moveToTrash ? fs::MoveToTrash(native, context.trash) : fs::RemoveFile(native);
}

QString RefusalText(fs::TreeRefusal refusal) {
    switch (refusal) {
    case fs::TreeRefusal::Root:
        return QStringLiteral("Cannot delete Root Directory!");
    case fs::TreeRefusal::UserHome:
        return QStringLiteral("Cannot delete your home folder or a folder that holds it.");
    case fs::TreeRefusal::ProgramHome:
        return QStringLiteral(
            "Cannot delete the folder that holds this program's settings, or a folder above it.");
    case fs::TreeRefusal::NotADirectory:
        break;
    }
    return QStringLiteral("File access error.");
}

// The progress window of a delete: the files' bytes as its total, a block count that grows
// with each file done or skipped, and its Cancel noticed between files.
class DeleteProgress {
public:
    DeleteProgress(ProgressUi* ui, const QList<QByteArray>& names) : ui_(ui) {
        if (!ui_) {
            return;
        }
        // A file that cannot be looked up adds nothing here and counts as 0 in Show too, so the
        // total and the sum of the steps agree.
        for (const QByteArray& name : names) {
            struct stat st {};
            if (::stat(name.constData(), &st) == 0) {
                total_ += st.st_size;
            }
        }
        ui_->ShowProgress(QStringLiteral("Deleting..."), QStringLiteral("Delete File:"), total_,
                          &cancel_);
        // Has to follow ShowProgress: StatusProgress makes its window there and ignores the call
        // before that.
        ui_->HideTargetLines();
    }
    ~DeleteProgress() {
        if (ui_) {
            ui_->HideProgress();
        }
    }
    // The window is given the address of cancel_, so the object must stay where it is.
    DeleteProgress(const DeleteProgress&) = delete;
    DeleteProgress& operator=(const DeleteProgress&) = delete;

    bool Cancelled() const { return cancel_.load(); }
    void Show(const QByteArray& path, qint64& size) {
        struct stat st {};
        // Taken before the delete, because afterwards the file can no longer be measured; the
        // caller hands it to Advance.
        size = ::stat(path.constData(), &st) == 0 ? st.st_size : 0;
        if (ui_) {
            ui_->ShowFiles(common::ShortenPath(common::DisplayPath(path)), QString());
        }
    }
    void Advance(qint64 size) {
        // With files of 300 and 700 bytes the total is 1000, and done_ goes to 300 and then to
        // 1000.
        done_ += size;
        if (ui_) {
            ui_->ShowBlocks(fs::LitBlocks(done_, total_), fs::PercentDone(done_, total_));
        }
    }

private:
    ProgressUi* ui_;
    std::atomic<bool> cancel_{false};
    qint64 total_ = 0;
    qint64 done_ = 0;
};

} // namespace

int AskDelete(const FileCommandContext& context, const DeleteQuestion& question) {
    // A confirm function set in the context replaces the dialog altogether, and its reply is
    // passed on as it is.
    if (context.confirm) {
        return context.confirm(question);
    }
    CFD_Msg dialog(context.parent);
    if (context.help) {
        platform::InstallContextHelp(dialog, *context.help, platform::help::kMoveCopyDelete);
    }
    dialog.Ask(question.caption, question.label,
               common::ShortenPath(common::DisplayPath(question.path)), question.noEnabled);
    dialog.exec();
    // A dialog that ended with no answer counts as Cancel, not as consent.
    return dialog.Reply() == kNoReplyYet ? kReplyCancelled : dialog.Reply();
}

DeleteOutcome DeleteSelectedFiles(const FileCommandContext& context,
                                  const QList<QByteArray>& names) {
    DeleteOutcome outcome;
    if (context.closeMedia) {
        context.closeMedia();
    }
    DeleteProgress progress(context.progress, names);
    // Yes to All clears this copy only; the setting in the context stays, so the next delete asks
    // again.
    bool ask = context.confirmDelete != 0;
    for (qsizetype index = 0; index < names.size() && !progress.Cancelled(); ++index) {
        const QByteArray& path = names[index];
        qint64 size = 0;
        progress.Show(path, size);
        const AttributeAnswer attributes = AskAttributes(context, path, static_cast<int>(index));
        if (attributes == AttributeAnswer::Stop) {
            break;
        }
        if (attributes == AttributeAnswer::Skip) {
            // A skipped file still counts, so the blocks can reach the end.
            progress.Advance(size);
            continue;
        }
        if (ask) {
            const int reply = AskDelete(context, {QStringLiteral("Confirm File Delete"),
                                                  QStringLiteral("Delete File: "), path, true});
            if (reply == kReplyCancelled) {
                break;
            }
            if (reply == kReplyNoSkip) {
                progress.Advance(size);
                continue;
            }
            if (reply == kReplyYesToAll) {
                ask = false;
            }
        }
        // Looked at again because Cancel may have come in while a question was up.
        if (progress.Cancelled()) {
            break;
        }
        // Giving up on one file ends the run. With three names and the second given up, the first
        // is gone, the third untouched and `changed` stays true.
        if (!UntilDoneOrGivenUp(context, [&] { return RemoveOrTrash(context, path); })) {
            break;
        }
        outcome.changed = true;
        progress.Advance(size);
    }
    return outcome;
}

DeleteOutcome DeleteCurrentDirectory(const FileCommandContext& context,
                                     const QByteArray& currentDir,
                                     const QByteArray& highlightedDir) {
    DeleteOutcome outcome;
    // One form without the end slash serves the comparison with the highlighted folder and the one
    // with `reached` below.
    const QByteArray start = common::WithoutSlash(currentDir);
    const std::string native = start.toStdString();
    const auto refusal = fs::TreeDeleteRefusal(native, context.protectedFolders);
    if (refusal == fs::TreeRefusal::Root) {
        ShowError(context, RefusalText(*refusal), QStringLiteral("Error Deleting Directory"));
        return outcome;
    }
    // An empty highlightedDir skips this check. The root was refused before it; the other refusals
    // come after, so a wrong highlight is told first.
    if (!highlightedDir.isEmpty() && common::WithoutSlash(highlightedDir) != start) {
        ShowError(context,
                  QStringLiteral("The selected Directory is not the current Directory.  The "
                                 "highlighted Directory must be opened to perform Delete "
                                 "Directory."),
                  QStringLiteral("Delete Directory Error:"));
        return outcome;
    }
    if (refusal) {
        ShowError(context, RefusalText(*refusal), QStringLiteral("Error Deleting Directory"));
        return outcome;
    }
    // Comes after the refusals but before any question, so closeMedia has run even if the user
    // then cancels.
    if (context.closeMedia) {
        context.closeMedia();
    }
    const QByteArray parent = common::DirectoryOf(start);

    // The trash takes the directory as a whole: there is one question, asked whatever
    // confirmSubDel and confirmDelete say, and the hooks below do not run.
    if (context.moveToTrash) {
        const int reply = AskDelete(context, {QStringLiteral("Confirm Directory Delete"),
                                              QStringLiteral("Delete Directory:"), start, false});
        if (reply != kReplyYesOk && reply != kReplyYesToAll) {
            return outcome;
        }
        if (UntilDoneOrGivenUp(context, [&] { return fs::MoveToTrash(native, context.trash); })) {
            outcome.changed = true;
            outcome.showDirectory = parent;
        }
        return outcome;
    }

    // Folders and files are asked about separately: Yes to All for a folder leaves the file
    // questions on, and the other way round.
    bool askFolders = context.confirmSubDel != 0;
    bool askFiles = context.confirmDelete != 0;
    fs::TreeDeleteHooks hooks;
    hooks.beforeDirectory = [&](const std::string& dir) {
        if (!askFolders) {
            return fs::TreeStep::Go;
        }
        const int reply = AskDelete(context, {QStringLiteral("Confirm Directory Delete"),
                                              QStringLiteral("Delete Directory:"),
                                              QByteArray::fromStdString(dir), false});
        if (reply == kReplyYesToAll) {
            askFolders = false;
        }
        // No is disabled in the dialog, but a confirm function could still return it; it stops the
        // walk like Cancel.
        return reply == kReplyYesOk || reply == kReplyYesToAll ? fs::TreeStep::Go
                                                               : fs::TreeStep::Stop;
    };
    hooks.beforeFile = [&](const std::string& file) {
        const QByteArray path = QByteArray::fromStdString(file);
        // Skip stops too: a directory with a file left in it cannot be removed.
        if (AskAttributes(context, path, -1) != AttributeAnswer::Continue) {
            return fs::TreeStep::Stop;
        }
        if (!askFiles) {
            return fs::TreeStep::Go;
        }
        const int reply = AskDelete(context, {QStringLiteral("Confirm File Delete"),
                                              QStringLiteral("Delete File:"), path, false});
        if (reply == kReplyYesToAll) {
            askFiles = false;
        }
        return reply == kReplyYesOk || reply == kReplyYesToAll ? fs::TreeStep::Go
                                                               : fs::TreeStep::Stop;
    };
    hooks.retry = [&](fs::FileError error, const std::string&) {
        return FileErrorMessage(error.code, *context.prompter, *context.sounds) == kRetryStep;
    };
    const fs::TreeDeleteResult result = fs::DeleteDirectoryTree(native, hooks);
    outcome.changed = result.finished || QByteArray::fromStdString(result.reached) != start;
    // Cancel goes back to the start folder; a finished delete shows the folder above it, and
    // one that failed the deepest folder it still knows.
    outcome.showDirectory =
        result.stopped ? currentDir : common::WithSlash(QByteArray::fromStdString(result.reached));
    if (result.finished) {
        outcome.showDirectory = parent;
    }
    return outcome;
}

} // namespace kv::files
