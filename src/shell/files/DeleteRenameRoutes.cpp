/*
 * Connects the Delete, Rename and Create Directory commands to the file operations that carry them
 * out. Each route runs inside Guarded, builds a fresh FileCommandContext from the session and
 * window, calls the operation, and uses its outcome to bring the browser and the search results up
 * to date. Delete and Rename first call SyncAttributes, because the attribute question in the
 * context reads its data from the window's shared attribute state. With nothing selected, these
 * two act on the current directory instead.
 */
#include "shell/files/DeleteRenameRoutes.h"

#include "app/Session.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "files/copy/FileOperation.h"
#include "files/copy/StatusProgress.h"
#include "files/delete/DeleteFiles.h"
#include "files/delete/RenameAndCreate.h"
#include "info/FileAttributes.h"
#include "platform/desktop/MessageStyle.h"
#include "shell/FM1.h"
#include "shell/commands/CommandRoutes.h"
#include "shell/files/FileOperationScope.h"
#include "shell/files/SearchPage.h"

#include <QFile>
#include <algorithm>
#include <memory>

namespace kv::shell {

namespace {

// Translates the result of the attribute check into what the operation does with this file. An
// index of 0 or more names an entry of the selection; a negative one makes the check go by `path`.
// Result 0 continues without looking at the dialog's reply.
files::AttributeAnswer AskAttributes(FM1& window, const QByteArray& path, int index) {
    info::AttributeContext& attributes = window.attributes;
    const int mode = index >= 0 ? info::kCheckSelectionEntry : info::kCheckPath;
    const int result = info::CheckFileAttributes(true, index, mode, path, attributes);
    if (result == 0) {
        return files::AttributeAnswer::Continue;
    }
    // For -1 only reply 1 lets the operation go on. For other nonzero results a No skips just this
    // file, and any other reply stops the whole operation.
    if (result == -1) {
        return attributes.DialogReply == 1 ? files::AttributeAnswer::Continue
                                           : files::AttributeAnswer::Stop;
    }
    return attributes.DialogReply == platform::kReplyNo ? files::AttributeAnswer::Skip
                                                        : files::AttributeAnswer::Stop;
}

// The context borrows the prompter, sounds, help and window, so it must not outlive them. Progress
// is left unset here; the caller adds it where it is wanted.
files::FileCommandContext ContextFor(FM1& window, app::Session& session,
                                     const files::SoundPlayer& sounds) {
    files::FileCommandContext context;
    context.prompter = session.services.prompter.get();
    context.sounds = &sounds;
    context.help = session.services.help.get();
    context.parent = &window;
    context.appTitle = session.app.AppTitle;
    const auto& ini = session.settings.windowsIni;
    context.confirmDelete = ini.ConfirmDelete;
    context.confirmSubDel = ini.ConfirmSubDel;
    context.moveToTrash = session.settings.MoveToTrash != 0;
    context.protectedFolders.userHome = fs::UserHomeFolder();
    context.protectedFolders.programHome =
        QFile::encodeName(session.settings.HomeDir()).toStdString();
    context.trash = fs::UserTrashPlaces();
    context.attributeQuestion = [&window](const QByteArray& path, int index) {
        return AskAttributes(window, path, index);
    };
    context.closeMedia = [&window] { window.CloseMedia(); };
    return context;
}

// The attribute question reads the selection and the window's services from here.
void SyncAttributes(FM1& window, app::Session& session, const files::SoundPlayer& sounds) {
    // This state lives in the window and keeps its values between commands, so it has to be filled
    // again before each operation that may ask about attributes.
    info::AttributeContext& attributes = window.attributes;
    attributes.SelectedNames = session.selection.SelectedNames;
    attributes.ActiveList = session.selection.ActiveList;
    attributes.FileListPath = common::WithoutSlash(session.currentDir);
    attributes.CurrentMediaFile = window.CurrentMediaFile;
    attributes.prompter = session.services.prompter.get();
    attributes.sounds = &sounds;
}

// The folder highlighted in the directory list.
QByteArray HighlightedDirectory(FM1& window) {
    const QListWidgetItem* item = window.Dir1.currentItem();
    return item ? item->data(Qt::UserRole).toByteArray() : QByteArray();
}

// The browser shows `dir` (or where it is) again, with the selection gone.
void ShowAgain(FM1& window, app::Session& session, const QByteArray& dir) {
    window.ClearListSelection(session.selection.ActiveList);
    window.ClearFileInfo(); // its file may be gone or named otherwise now
    window.ChangeDirectoryOrWindowsDir(dir.isEmpty() ? session.currentDir : dir);
}

// The search results name a renamed file by its new path, in the same place.
void RenameInSearchResults(FM1& window, const std::vector<files::Renamed>& renamed) {
    for (int row = 0; row < window.lstFoundFiles.count(); ++row) {
        QListWidgetItem* item = window.lstFoundFiles.item(row);
        const QVariant stored = item->data(Qt::UserRole);
        const QByteArray path =
            stored.isValid() ? stored.toByteArray() : QFile::encodeName(item->text());
        // The row is compared by the path it had before the loop, so chained renames do not run
        // together: with a to b and b to c in the list, the row of a becomes b and stays there.
        for (const files::Renamed& change : renamed) {
            if (path == change.from) {
                item->setData(Qt::UserRole, change.to);
                item->setText(common::DisplayPath(change.to));
            }
        }
    }
}

// Runs `command` unless another file operation is under way, which gets a beep instead.
template <class Command> void Guarded(app::Session& session, Command command) {
    // The test must come before the scope is made. A second scope would clear the flag when it
    // ended, while the first operation was still running.
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    FileOperationScope busy(session);
    command();
}

} // namespace

void WireDeleteRenameCreate(FM1& window, app::Session& session, CommandRoutes& routes) {
    // The routes run long after this function has returned, so they copy this pointer. The inner
    // lambdas may capture by reference because Guarded calls them before it returns.
    const files::SoundPlayer* sounds = &window.MessageSoundPlayer();

    routes.command[kDelete] = [&window, &session, sounds] {
        Guarded(session, [&] {
            SyncAttributes(window, session, *sounds);
            files::FileCommandContext context = ContextFor(window, session, *sounds);
            files::StatusProgress progress(&window, session.services.help.get());
            files::DeleteOutcome outcome;
            bool searched = false;
            if (session.selection.SelectedCount == 0) {
                // Asked before the browser moves on, while currentDir still names the folder.
                // Results in subfolders count as well, since they lie inside the directory
                // concerned.
                searched = SearchResultsHold(window, session.currentDir, true);
                outcome = files::DeleteCurrentDirectory(context, session.currentDir,
                                                        HighlightedDirectory(window));
            } else {
                // A copy, so that the delete works through a fixed list whatever happens to the
                // selection meanwhile.
                const QList<QByteArray> names = session.selection.SelectedNames;
                // Here only the folders holding the selected names count, not their subfolders;
                // one folder with a search result in it is enough.
                searched = std::any_of(names.begin(), names.end(), [&window](const auto& name) {
                    return SearchResultsHold(window, common::DirectoryOf(name));
                });
                context.progress = &progress;
                outcome = files::DeleteSelectedFiles(context, names);
            }
            // A directory to show is reason enough to refresh, even when nothing was changed.
            // Without one, ShowAgain stays at the current directory.
            if (outcome.changed || !outcome.showDirectory.isEmpty()) {
                ShowAgain(window, session, outcome.showDirectory);
            }
            // As after a move or copy, the search results may be searched for again.
            files::FileOperationContext refresh;
            refresh.prompter = session.services.prompter.get();
            refresh.sounds = &window.MessageSoundPlayer();
            refresh.searchResultsExist = [&window] { return HasSearchResults(window); };
            // Queued rather than run at once, because this command still holds the busy flag; the
            // search starts from the event loop.
            refresh.rerunSearch = [&window] { RefreshSearchLater(window); };
            files::AskRefreshSearch(outcome.changed && searched, refresh);
        });
    };
    routes.command[kRename] = [&window, &session, sounds] {
        Guarded(session, [&] {
            SyncAttributes(window, session, *sounds);
            const files::FileCommandContext context = ContextFor(window, session, *sounds);
            const files::RenameOutcome outcome =
                session.selection.SelectedCount == 0
                    ? files::RenameCurrentDirectory(context, session.currentDir)
                    : files::RenameSelection(context, session.selection.SelectedNames);
            // An empty list means nothing was renamed, so the selection and the file information
            // stay as they were.
            if (!outcome.renamed.empty()) {
                RenameInSearchResults(window, outcome.renamed);
                ShowAgain(window, session, outcome.showDirectory);
            }
        });
    };
    routes.command[kCreateDirectory] = [&window, &session, sounds] {
        Guarded(session, [&] {
            const files::FileCommandContext context = ContextFor(window, session, *sounds);
            // The current directory is read again only when a folder was made; no search result
            // needs a new path.
            if (files::CreateDirectoryIn(context, session.currentDir)) {
                window.ChangeDirectoryOrWindowsDir(session.currentDir);
            }
        });
    };
}

// Neither tests nor sets the busy flag: through Guarded, a call made while an operation holds the
// flag would only beep. The browser is not refreshed here; the result tells the caller whether
// there is something new to show.
bool CreateDirectoryOver(FM1& window, app::Session& session, const QByteArray& parent) {
    const files::FileCommandContext context =
        ContextFor(window, session, window.MessageSoundPlayer());
    return files::CreateDirectoryIn(context, common::WithSlash(parent));
}

} // namespace kv::shell
