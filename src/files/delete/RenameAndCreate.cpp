/*
 * Runs the dialogs that rename files, rename the current directory and create a directory. Each
 * dialog's `onOk` hands the typed text to a step function, which checks it, tells the user about
 * problems and makes the change on disk. A step that returns false keeps the dialog open for
 * another try, while true lets it close. The rename dialogs gather what was done in a
 * RenameOutcome, filled from inside `onOk` while `exec` is running.
 */
#include "files/delete/RenameAndCreate.h"

#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "files/FileErrors.h"
#include "files/delete/DeleteDialogs.h"
#include "files/delete/Messages.h"
#include "files/delete/NameRules.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/fs/tree/TreeDelete.h"

namespace kv::files {

namespace {

// A file error of a name step, told; true when the user asked to try again.
bool RetryAfter(const FileCommandContext& context, fs::FileError error) {
    return FileErrorMessage(error.code, *context.prompter, *context.sounds) == kRetryStep;
}

void IllegalName(const FileCommandContext& context) {
    FileErrorMessage(fs::kBadFileName, *context.prompter, *context.sounds);
}

// A name typed into a dialog, as bytes; the shown text of the old name stands for its bytes.
QByteArray BytesOf(const QString& typed, const QByteArray& shownName = {}) {
    // A name that is not valid UTF-8 would not survive the way to text and back. When the field
    // still shows the old name, its original bytes are used, so the file on disk is still found.
    if (!shownName.isEmpty() && typed == common::DisplayPath(shownName)) {
        return shownName;
    }
    return typed.toUtf8();
}

} // namespace

// `done` is written only on success. `from` is joined to `dir` as it stands, without a check here,
// and a name that cannot be renamed shows up as an error of the rename itself.
bool RenameFileStep(const FileCommandContext& context, const QByteArray& dir,
                    const QByteArray& from, const QString& to, Renamed& done,
                    const fs::NameCalls& calls) {
    const QByteArray typed = TypedName(to.toUtf8());
    if (typed.isEmpty()) {
        ShowError(context, QStringLiteral("No file name chosen."), QStringLiteral("Rename Error"));
        return false;
    }
    if (IsIllegalName(typed)) {
        IllegalName(context);
        return false;
    }
    const QByteArray name = RenamedName(from, typed);
    // The finished name is checked again because the "*" rules can spoil an acceptable input. "*"
    // over ".profile" gives an empty name, and "*.abcdefgh" over a base of 250 bytes gives 259
    // bytes, past the limit of 255. "*.*" over "notes.doc" gives the old name back, which is
    // refused as well.
    if (name.isEmpty() || IsIllegalName(name) || name == from) {
        IllegalName(context);
        return false;
    }
    const QByteArray folder = common::WithSlash(dir);
    // Goes round again only when the user picks Retry after a file error, with the same two paths;
    // every other result leaves the loop.
    for (;;) {
        const fs::NameChange change = fs::RenameNoReplace((folder + from).toStdString(),
                                                          (folder + name).toStdString(), calls);
        // A taken name is not offered for Retry: the step ends and the dialog stays open, so that
        // another name can be typed.
        if (change.nameTaken) {
            ShowError(context, QStringLiteral("That name already exists."),
                      QStringLiteral("Rename Error"));
            return false;
        }
        if (change.error) {
            if (RetryAfter(context, change.error)) {
                continue;
            }
            return false;
        }
        done = {folder + from, folder + name};
        return true;
    }
}

// Files are handled one after the other, each with its own dialog. Stopping early undoes nothing:
// the renames made so far stay in `outcome.renamed`.
RenameOutcome RenameSelection(const FileCommandContext& context, const QList<QByteArray>& names) {
    RenameOutcome outcome;
    if (context.closeMedia) {
        context.closeMedia();
    }
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QByteArray& path = names[index];
        // Ending here leaves `cancelled` false; only closing the rename dialog without OK sets it.
        if (context.attributeQuestion &&
            context.attributeQuestion(path, static_cast<int>(index)) != AttributeAnswer::Continue) {
            break;
        }
        const QByteArray dir = common::DirectoryOf(path);
        const QByteArray name = common::FileNameOf(path);
        R_Input dialog(context.parent, context.help);
        dialog.Label1.setText(CurrentDirectoryText(dir));
        dialog.Text1.setText(common::DisplayPath(name));
        dialog.Text2.clear();
        dialog.Text2.setFocus();
        // Captures by reference, which holds because `exec` below runs within the same turn of the
        // loop, while `dialog`, `dir` and `name` still exist. The From field is read again at each
        // OK, so an edited name picks another file of the same folder.
        dialog.onOk = [&] {
            Renamed done;
            if (!RenameFileStep(context, dir, BytesOf(dialog.Text1.text(), name),
                                dialog.Text2.text(), done)) {
                dialog.Text2.setFocus();
                return false;
            }
            outcome.renamed.push_back(done);
            return true;
        };
        if (dialog.exec() != QDialog::Accepted) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

// Returns true with `renamedTo` left untouched when the typed name is the present one, so the
// caller must pass it in empty to tell that case from a real rename.
bool RenameDirectoryStep(const FileCommandContext& context, const QByteArray& dir,
                         const QString& typedText, QByteArray& renamedTo) {
    const QByteArray typed = TypedName(BytesOf(typedText, common::FileNameOf(dir)));
    if (IsIllegalName(typed)) {
        IllegalName(context);
        return false;
    }
    if (typed.isEmpty()) {
        ShowError(context, QStringLiteral("Cannot rename directory to \"\"."),
                  QStringLiteral("Rename Directory Error"));
        return false;
    }
    // The new name stays in the same parent: "/data/old" with "new" typed becomes "/data/new". No
    // "*" rules apply here, so a star is taken literally.
    const QByteArray target = common::DirectoryOf(dir) + typed;
    if (target == dir) {
        return true; // the name it has: nothing to do
    }
    for (;;) {
        const fs::NameChange change = fs::RenameNoReplace(dir.toStdString(), target.toStdString());
        if (change.nameTaken) {
            ShowError(context, QStringLiteral("That name already exists."),
                      QStringLiteral("Rename Directory Error"));
            return false;
        }
        if (change.error) {
            if (RetryAfter(context, change.error)) {
                continue;
            }
            return false;
        }
        renamedTo = target;
        return true;
    }
}

// Asks first, then checks the refusals, and only then opens the dialog. A No, a refusal and a
// cancelled dialog all come back as `cancelled` with nothing renamed.
RenameOutcome RenameCurrentDirectory(const FileCommandContext& context,
                                     const QByteArray& currentDir) {
    RenameOutcome outcome;
    // The steps below split `dir` into parent and last name, so the closing slash has to go first.
    const QByteArray dir = common::WithoutSlash(currentDir);
    context.sounds->PlaySound(kQuestionSound);
    const int answer = context.prompter->MessageBox(
        QStringLiteral("No file(s) selected.  Rename Directory: ") + common::DisplayPath(dir) +
            QStringLiteral("?"),
        platform::kYesNo + platform::kQuestion, QStringLiteral("Rename"));
    if (answer != platform::kReplyYes) {
        outcome.cancelled = true;
        return outcome;
    }
    // Borrows the test that guards deleting a tree, since a rename takes the old path away just as
    // a delete does. Refusals other than the three handled below do not stop the rename.
    const auto refusal = fs::TreeDeleteRefusal(dir.toStdString(), context.protectedFolders);
    if (refusal == fs::TreeRefusal::Root) {
        ShowError(context, QStringLiteral("Cannot Rename the root directory."),
                  QStringLiteral("Error: Rename"));
        outcome.cancelled = true;
        return outcome;
    }
    // The home folder and the program home keep their names, and so do the folders above
    // them: the desktop and the settings would lose them.
    if (refusal == fs::TreeRefusal::UserHome || refusal == fs::TreeRefusal::ProgramHome) {
        ShowError(context,
                  refusal == fs::TreeRefusal::UserHome
                      ? QStringLiteral("Cannot rename your home folder or a folder that holds it.")
                      : QStringLiteral("Cannot rename the folder that holds this program's "
                                       "settings, or a folder above it."),
                  QStringLiteral("Error: Rename"));
        outcome.cancelled = true;
        return outcome;
    }
    CD_Input dialog(context.parent, context.help, platform::help::kRename);
    dialog.setWindowTitle(QStringLiteral("Rename Directory"));
    dialog.Label1.setText(CurrentDirectoryText(common::DirectoryOf(dir)));
    dialog.Text1.setText(common::DisplayPath(common::FileNameOf(dir)));
    dialog.Text1.selectAll();
    dialog.Text1.setFocus();
    dialog.onOk = [&] {
        QByteArray renamedTo;
        if (!RenameDirectoryStep(context, dir, dialog.Text1.text(), renamedTo)) {
            dialog.Text1.setFocus();
            return false;
        }
        // Empty means the name was kept: the dialog closes, but no rename is recorded and
        // `showDirectory` stays empty, so the browser does not move.
        if (!renamedTo.isEmpty()) {
            outcome.renamed.push_back({dir, renamedTo});
            outcome.showDirectory = common::WithSlash(renamedTo);
        }
        return true;
    };
    // Has to happen before `exec`, because the rename itself runs inside it through `onOk`.
    if (context.closeMedia) {
        context.closeMedia();
    }
    if (dialog.exec() != QDialog::Accepted) {
        outcome.cancelled = true;
    }
    return outcome;
}

// Makes one folder directly in `currentDir`, since a "/" within the typed name is refused. An
// empty text passes the IsIllegalName test and gets its own message after it. As in the renames,
// only a file error can be retried on the spot.
bool CreateDirectoryStep(const FileCommandContext& context, const QByteArray& currentDir,
                         const QString& typedText) {
    const QByteArray typed = TypedName(typedText.toUtf8());
    if (IsIllegalName(typed)) {
        IllegalName(context);
        return false;
    }
    if (typed.isEmpty()) {
        ShowError(context, QStringLiteral("Cannot create \"\" directory."),
                  QStringLiteral("Create Directory Error"));
        return false;
    }
    const QByteArray path = common::WithSlash(currentDir) + typed;
    for (;;) {
        const fs::NameChange change = fs::MakeDirectory(path.toStdString());
        if (change.nameTaken) {
            ShowError(context, QStringLiteral("That name already exists."),
                      QStringLiteral("Create Directory Error"));
            return false;
        }
        if (change.error) {
            if (RetryAfter(context, change.error)) {
                continue;
            }
            return false;
        }
        return true;
    }
}

// OK closes the dialog only after CreateDirectoryStep has succeeded, so Accepted means that the
// folder exists.
bool CreateDirectoryIn(const FileCommandContext& context, const QByteArray& currentDir) {
    CD_Input dialog(context.parent, context.help, platform::help::kCreateDirectory);
    dialog.setWindowTitle(QStringLiteral("Create Directory"));
    dialog.Label1.setText(CurrentDirectoryText(common::WithSlash(currentDir)));
    dialog.Text1.clear();
    dialog.Text1.setFocus();
    dialog.onOk = [&] {
        if (!CreateDirectoryStep(context, currentDir, dialog.Text1.text())) {
            dialog.Text1.setFocus();
            return false;
        }
        return true;
    };
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kv::files
