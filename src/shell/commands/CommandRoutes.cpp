#include "shell/commands/CommandRoutes.h"

#include "app/Session.h"
#include "shell/FM1.h"
#include "shell/about/About.h"
#include "shell/commands/CopyMoveRoute.h"
#include "shell/files/AttributeCommands.h"
#include "shell/files/DeleteRenameRoutes.h"
#include "shell/files/SearchPage.h"
#include "shell/launcher/Launcher.h"
#include "shell/prefs/Preferences.h"

namespace kv::shell {

void WireCommandRoutes(FM1& window, app::Session& session, CommandRoutes& routes) {
    routes.command[kInfo] = [&window] { window.ShowInformationPage(); };

    routes.command[kTextEditor] = [&session] { RunTextEditor(session); };
    routes.command[kOnLineViewer] = [&session] { RunOnLineViewer(session); };
    routes.audioController = [&session] { RunAudioController(session); };
    routes.command[kPreferences] = [&window, &session] {
        if (ShowPreferences(session, &window)) {
            ApplyPreferencesToWindow(session, window);
        }
    };
    routes.command[kResetPreferences] = [&window, &session] {
        ResetPreferences(session);
        ApplyPreferencesToWindow(session, window);
    };
    routes.command[kOpenFileAs] = [&window, &session] {
        OpenFileAs(session, session.selection.CurrentFile, &window);
    };
    routes.runFile = [&session](const QByteArray& path, int typeIndex) {
        RunFile(session, path, typeIndex);
    };
    routes.runUserProgram = [&session](int index) {
        const QList<UserProgram> programs = UserPrograms(session.settings);
        if (index >= 0 && index < programs.size()) {
            RunUserProgram(session, programs[index]);
        }
    };
    routes.about = [&window, &session] { ShowAbout(session, &window); };
    routes.command[kMove] = [&window, &session] {
        RunCopyOrMove(window, session, QStringLiteral("Move"));
    };
    routes.command[kCopy] = [&window, &session] {
        RunCopyOrMove(window, session, QStringLiteral("Copy"));
    };
    // routes.properties and routes.labelDisk, with the attribute question's dialog.
    WireAttributeCommands(window, session, routes);
    WireDeleteRenameCreate(window, session, routes); // [kDelete], [kRename], [kCreateDirectory]

    // The open element's commands go to the player the window was given.
    routes.command[kViewActualSize] = [&window] { window.Player()->ViewActualSize(); };
    routes.viewFullSize = [&window] { window.Player()->ViewActualSize(); };
    routes.command[kViewFullScreen] = [&window] { window.Player()->ViewFullScreen(); };
    routes.copyToClipboard = [&window] { window.Player()->CopyToClipboard(); };
    routes.applyColourOptions = [&window](int dither, int reduce, int increase) {
        window.Player()->ApplyColourOptions(dither, reduce, increase);
    };
    routes.playElement = [&window] { window.Player()->PlayElement(); };

    InstallSearchPage(window, session);
    routes.command[kSearch] = [&window, &session] { RunSearchCommand(window, session); };

    // Each route below comes with the part that carries it; until its line is here, its
    // menu item is not built and its action stays null.
    //
    //     the file operations.
    // command[kSaveAs], [kBatch]: the save-as options and the batch run.
    routes.command[kPrint] = [&window] { window.printImage ? window.printImage() : void(); };
    routes.palette = [&window] { window.togglePalette ? window.togglePalette() : void(); };
}

} // namespace kv::shell
