#include "shell/commands/CopyMoveRoute.h"

#include "app/Session.h"
#include "files/copy/DialogUi.h"
#include "files/copy/FileOperation.h"
#include "info/FileAttributes.h"
#include "shell/FM1.h"

namespace kv::shell {

namespace {

// The message sounds, when the user has them on.
class WindowSounds final : public files::SoundPlayer {
public:
    WindowSounds(FM1& window, app::Session& session) : window_(window), session_(session) {}
    void PlaySound(int kind) const override {
        if (session_.settings.windowsIni.soundsOn) {
            window_.PlaySound(kind);
        }
    }

private:
    FM1& window_;
    app::Session& session_;
};

// The busy flag for as long as the operation runs, whichever way it ends.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

} // namespace

void RunCopyOrMove(FM1& window, app::Session& session, const QString& op) {
    if (session.FileOperationBusy) {
        session.services.sounds->Beep();
        return;
    }
    Busy busy(session.FileOperationBusy);
    WindowSounds sounds(window, session);

    files::FileOperationContext context;
    context.prompter = session.services.prompter.get();
    context.sounds = &sounds;
    context.selection = session.selection.SelectedNames;
    context.selectionFromFileList = session.selection.ActiveList == kFileList;
    context.fileListDir = session.currentDir;
    context.confirmCopy = session.settings.ConfirmCopy;
    context.confirmReplace = session.settings.windowsIni.ConfirmReplace;
    const int list = session.selection.ActiveList;
    context.askAttributes = [&window, &session, &sounds](const QByteArray& path, bool isTarget) {
        info::AttributeContext& attributes = window.attributes;
        // The check may come before the window has described any file.
        const auto* keptSounds = attributes.sounds;
        if (!attributes.prompter || !attributes.sounds) {
            attributes.prompter = session.services.prompter.get();
            attributes.sounds = &sounds;
        }
        const int checked = info::CheckFileAttributes(true, 0, info::kCheckPath, path, attributes);
        const int reply = attributes.DialogReply;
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
    // context.searchResultsExist, inSearchResults and rerunSearch belong to the search page:
    // until it sets them, no search refresh is offered.

    files::TargetDialog::Services target;
    target.prompter = session.services.prompter.get();
    target.sounds = &sounds;
    target.mainWindowDir = session.currentDir;
    target.hiddenShown = window.HiddenShown();
    // target.createDirectory: the create-directory dialog, once it exists.
    files::DialogUi ui(&window, target, session.services.help.get());
    const files::FileOperationResult result = files::RunFileOperation(op, context, ui);
    if (result.filesDone > 0 && op == QLatin1String("Move")) {
        // The panel described a file that is no longer where it said.
        window.ClearFileInfo();
    }
}

} // namespace kv::shell
