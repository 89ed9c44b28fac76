/*
 * Fills one batch context from the session and the main window and passes it to the batch options,
 * the undo of a rename and Save As of one picture. The constructor stores plain pointers and
 * callbacks once, then sets two command routes on the window that end in SaveImageAs and Process.
 * The context points into the session and the window, and the routes also use the player and this
 * object, so these have to exist for as long as a command can arrive.
 */
#include "app/BatchRunWiring.h"

#include "app/Session.h"
#include "batch/options/BatchOptionsDialog.h"
#include "files/copy/FileOperation.h"
#include "info/FileAttributes.h"
#include "play/MainPlayer.h"
#include "shell/FM1.h"
#include "shell/commands/CommandCodes.h"
#include "shell/files/DeleteRenameRoutes.h"

#include <QFile>

namespace kv::app {

BatchRunWiring::BatchRunWiring(Session& session, shell::FM1& window, play::MainPlayer& player)
    : session_(session), window_(window) {
    batch::BatchContext& c = context_;
    c.settings = &session.settings;
    c.prompter = session.services.prompter.get();
    c.beeper = session.services.sounds.get();
    c.sounds = &window.MessageSoundPlayer();
    c.help = session.services.help.get();
    c.busy = &session.FileOperationBusy;
    c.home = QFile::encodeName(session.options.programHome);
    // The directory and the batch name change while the program runs, so they are callbacks read
    // at the time of use, unlike the home directory, which is copied once.
    c.currentDir = [&session] { return session.currentDir; };
    c.batchFile = [&session] { return QFile::encodeName(session.currentBatchName); };
    c.hiddenShown = window.HiddenShown();
    c.mainWindow = &window;
    c.closeMedia = [&window] { window.CloseMedia(); };
    c.clearHighlight = [&window, &session] {
        window.ClearListSelection(session.selection.ActiveList);
    };
    c.refreshLists = [&window] { window.RefreshFileList(); };
    c.refreshDriveInfo = [&window] {
        window.ShowDirectoryTotals();
        window.UpdateMainCaption();
    };
    // Borrows the window's attribute context for one check. When either the prompter or the sounds
    // are absent, both are filled in for the question, and the sounds pointer is put back to what
    // it was before the answer is returned.
    c.askAttributes = [&window, &session](const QByteArray& path) {
        info::AttributeContext& attributes = window.attributes;
        const auto* keptSounds = attributes.sounds;
        if (!attributes.prompter || !attributes.sounds) {
            attributes.prompter = session.services.prompter.get();
            attributes.sounds = &window.MessageSoundPlayer();
        }
        const int checked = info::CheckFileAttributes(true, 0, info::kCheckPath, path, attributes);
        // The check returns its own result and leaves the user's reply in the context; the answer
        // is worked out from the two together.
        const int reply = attributes.DialogReply;
        attributes.sounds = keptSounds;
        return files::AttributeAnswerOf(checked, reply, true);
    };
    c.createDirectory = [&window, &session](const QByteArray& parent) {
        return shell::CreateDirectoryOver(window, session, parent);
    };
    // The program registered for text files opens the log, as the desktop's Open does.
    c.openLog = [&session](const QByteArray& path) {
        session.services.starter->OpenWithDefault(path);
    };

    window.SetCommandRoute(shell::kSaveAs, [this, &player, &session] {
        if (!player.ImageMan1.IsLoaded()) {
            session.services.sounds->Beep();
            return;
        }
        SaveImageAs(player.ImageMan1, session.selection.CurrentFile);
    });
    // "Batch Rename/Save As" over the files selected in the main window's lists.
    window.SetCommandRoute(shell::kBatch, [this, &session] {
        const QList<QByteArray>& selected = session.selection.SelectedNames;
        // The selected names are copied into a separate vector, so a selection that changes during
        // the run, for example when the lists are refreshed, does not change the entries being
        // worked on.
        Process(std::vector<QByteArray>(selected.begin(), selected.end()),
                session.currentBatchName);
    });
}

void BatchRunWiring::Process(const std::vector<QByteArray>& entries, const QString& batchName) {
    // hiddenShown is a plain value in the context, not a callback, so it is copied again here;
    // otherwise the run would use the setting from an earlier moment.
    context_.hiddenShown = window_.HiddenShown();
    batch::OpenBatchOptions(context_, &window_, entries, batchName);
}

void BatchRunWiring::UndoLastRename() {
    batch::UndoLastRename(context_, &window_);
}

bool BatchRunWiring::SaveImageAs(const image::ImageMan& image, const QByteArray& sourcePath) {
    context_.hiddenShown = window_.HiddenShown();
    return batch::SaveImageAs(context_, &window_, image, sourcePath);
}

} // namespace kv::app
