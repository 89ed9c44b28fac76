#include "shell/commands/CommandRoutes.h"

#include "app/Session.h"
#include "shell/FM1.h"

namespace kv::shell {

void WireCommandRoutes(FM1& window, app::Session& session, CommandRoutes& routes) {
    (void)session;
    routes.command[kInfo] = [&window] { window.ShowInformationPage(); };

    // Each route below comes with the part that carries it; until its line is here, its
    // menu item is not built and its action stays null.
    //
    // command[kMove], [kCopy], [kDelete], [kRename], [kCreateDirectory], [kSearch]:
    //     the file operations.
    // command[kSaveAs], [kBatch]: the save-as options and the batch run.
    // command[kPrint], palette: the image window's printing and palette.
    // command[kViewActualSize] and viewFullSize: window.Player()->ViewActualSize().
    // command[kViewFullScreen]: window.Player()->ViewFullScreen().
    // copyToClipboard: window.Player()->CopyToClipboard().
    // applyColourOptions: window.Player()->ApplyColourOptions(dither, reduce, increase).
    // playElement: the player's play command on the open element.
    // command[kTextEditor]: RunTextEditor(session); [kOnLineViewer]: RunOnLineViewer(session).
    // audioController: RunAudioController(session).
    // command[kPreferences]: ShowPreferences(session, &window), and when it returns true
    //     ApplyPreferencesToWindow(session, window).
    // command[kResetPreferences]: ResetPreferences(session), then
    //     ApplyPreferencesToWindow(session, window).
    // command[kOpenFileAs]: OpenFileAs(session, session.selection.CurrentFile, &window).
    // runFile: RunFile(session, path, typeIndex).
    // runUserProgram: RunUserProgram(session, UserPrograms(session.settings)[index]).
    // labelDisk, properties: the disk label and attributes dialogs.
    // about: ShowAbout(session, &window).
}

} // namespace kv::shell
