/*
 * Carries out one Copy or Move command from the main window. It turns the call away with a beep if
 * a file operation is already running; otherwise it copies the selection and settings into a
 * context, adds callbacks into the window, the session and the search page, and runs the operation
 * with a dialog. The callbacks hold references to the window and the session, so both must last
 * until RunFileOperation returns.
 */
#include "shell/commands/CopyMoveRoute.h"

#include "app/Session.h"
#include "files/copy/DialogUi.h"
#include "files/copy/FileOperation.h"
#include "info/FileAttributes.h"
#include "shell/FM1.h"
#include "shell/files/DeleteRenameRoutes.h"
#include "shell/files/FileOperationScope.h"
#include "shell/files/SearchPage.h"

namespace kv::shell {

void RunCopyOrMove(FM1& window, app::Session& session, const QString& op) {
    // Tested before `busy` is made, so a refused call never enters the scope of the running
    // operation.
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    FileOperationScope busy(session);
    const files::SoundPlayer& sounds = window.MessageSoundPlayer();

    files::FileOperationContext context;
    context.prompter = session.services.prompter.get();
    context.sounds = &sounds;
    context.selection = session.selection.SelectedNames;
    context.selectionFromFileList = session.selection.ActiveList == kFileList;
    context.fileListDir = session.currentDir;
    context.confirmCopy = session.settings.ConfirmCopy;
    context.confirmReplace = session.settings.windowsIni.ConfirmReplace;
    // Copied now, so that clearHighlight works on the list that was active at the start, even if
    // ActiveList changes during the operation.
    const int list = session.selection.ActiveList;
    // Asks about one path's attributes through the window's own attribute context, which is
    // borrowed for the call.
    context.askAttributes = [&window, &session, &sounds](const QByteArray& path, bool isTarget) {
        info::AttributeContext& attributes = window.attributes;
        // The check may come before the window has described any file.
        const auto* keptSounds = attributes.sounds;
        // If either one is missing, both are set, since the check below is given this context. The
        // prompter stays set afterwards; the sounds are put back.
        if (!attributes.prompter || !attributes.sounds) {
            attributes.prompter = session.services.prompter.get();
            attributes.sounds = &sounds;
        }
        const int checked = info::CheckFileAttributes(true, 0, info::kCheckPath, path, attributes);
        // The answer is made of two parts, the check's return value and the reply it left in the
        // context, so the reply is read straight after the check.
        const int reply = attributes.DialogReply;
        // Puts back the earlier pointer, which may be null. If the context already used this same
        // player, this changes nothing.
        if (attributes.sounds == &sounds) {
            attributes.sounds = keptSounds;
        }
        return files::AttributeAnswerOf(checked, reply, isTarget);
    };
    context.closeMedia = [&window] { window.CloseMedia(); };
    context.clearSelection = [&session] { session.selection.Clear(); };
    context.clearHighlight = [&window, list] { window.ClearListSelection(list); };
    context.refreshLists = [&window] { window.RefreshFileList(); };
    context.refreshDriveInfo = [&window] {
        window.ShowDirectoryTotals();
        window.UpdateMainCaption();
    };
    context.searchResultsExist = [&window] { return HasSearchResults(window); };
    context.inSearchResults = [&window](const QByteArray& folder) {
        return SearchResultsHold(window, folder);
    };
    context.rerunSearch = [&window] { RefreshSearchLater(window); };

    files::TargetDialog::Services target;
    target.prompter = session.services.prompter.get();
    target.sounds = &sounds;
    target.mainWindowDir = session.currentDir;
    target.hiddenShown = window.HiddenShown();
    // Lets the target dialog create a folder through the same session and window as the rest of
    // the operation.
    target.createDirectory = [&window, &session](const QByteArray& parent) {
        return CreateDirectoryOver(window, session, parent);
    };
    files::DialogUi ui(&window, target, session.services.help.get());
    const files::FileOperationResult result = files::RunFileOperation(op, context, ui);
    // One moved file is enough, even if the operation ended early. A copy leaves the described
    // file in place, so the panel keeps its text.
    if (result.filesDone > 0 && op == QLatin1String("Move")) {
        // The panel described a file that is no longer where it said.
        window.ClearFileInfo();
    }
}

} // namespace kv::shell
