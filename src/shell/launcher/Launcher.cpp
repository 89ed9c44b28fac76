/*
 * Starts programs and documents and turns the outcome of each start into one result value. Menu
 * and button entries settle on a program path and hand it to RunFile, which picks between the
 * program chosen for a type, the file itself and the desktop's default application. Starts by full
 * path go through StartProgram, and the errno that comes back is mapped by RunResultOfErrno.
 * Report then shows the box for a failure, so a caller of RunFile must not report its value a
 * second time.
 */
#include "shell/launcher/Launcher.h"

#include "app/Session.h"
#include "common/PathBytes.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/desktop/launch/ProgramFiles.h"
#include "platform/fs/Volumes.h"
#include "platform/profile/PrivateProfile.h"
#include "shell/launcher/LauncherChoice.h"
#include "shell/launcher/OpenFileAsDialog.h"
#include "shell/launcher/RunResults.h"
#include "shell/launcher/StandInPrograms.h"

#include <QApplication>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace kv::shell {

namespace {

// A box over a waiting pointer shows the normal one while it is open.
class NormalPointer {
public:
    // Qt keeps override cursors on a stack, so the arrow is pushed only over one already set.
    // Without an override there is nothing to cover, and set_ records that the destructor must not
    // pop.
    NormalPointer() : set_(qApp != nullptr && QApplication::overrideCursor() != nullptr) {
        if (set_) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~NormalPointer() {
        if (set_) {
            QApplication::restoreOverrideCursor();
        }
    }
    // A copy would pop the cursor stack a second time and take away the waiting pointer itself.
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool set_;
};

void ShowCannotRun(app::Session& session, const QString& message) {
    const auto& ini = session.settings.windowsIni;
    if (ini.soundsOn) {
        session.services.sounds->PlayWave(ini.soundHand, false);
    }
    // Declared before the box and alive to the end of the function, so the waiting pointer comes
    // back only after MessageBox returns.
    NormalPointer pointer;
    session.services.prompter->MessageBox(message, platform::kOkOnly | platform::kCritical,
                                          kCannotRunProgram);
}

// Tells a failure; returns the value either way.
int Report(app::Session& session, int value) {
    // A started program has value 32, which has no message, so no box appears. Value 0 is a
    // failure here, although 0 as an errno means success.
    const QString message = RunResultMessage(value);
    if (!message.isEmpty()) {
        ShowCannotRun(session, message);
    }
    return value;
}

QByteArray SearchPath() {
    // An unset and an empty PATH are treated alike.
    const QByteArray path = qgetenv("PATH");
    return path.isEmpty() ? QByteArrayLiteral("/usr/bin:/bin") : path;
}

// A relative path is taken in the browser's folder; the process's folder only stands in when
// the browser has none yet.
QByteArray AbsolutePath(const app::Session& session, const QByteArray& path) {
    if (path.startsWith('/')) {
        return common::CleanPath(path);
    }
    // With currentDir "sub" and the process in /home/u, "a.txt" becomes /home/u/sub/a.txt. An
    // empty currentDir leaves just the process's folder.
    QByteArray folder = session.currentDir;
    if (!folder.startsWith('/')) {
        // The overload with an error code does not throw when the process's folder is gone; "/" is
        // used then.
        std::error_code failed;
        const auto here = std::filesystem::current_path(failed);
        folder =
            (failed ? QByteArray("/") : QByteArray::fromStdString(here.string()) + '/') + folder;
    }
    return common::CleanPath(common::WithSlash(folder) + path);
}

// A program named without a folder is looked up on PATH; empty when it is not there.
QByteArray ResolveProgram(const app::Session& session, const QByteArray& program) {
    // A slash anywhere makes it a path, as in a shell. Such a path is not checked for existence
    // here, so a missing file shows up only when it is started or opened.
    if (program.contains('/')) {
        return AbsolutePath(session, program);
    }
    return platform::FindOnPath(program, SearchPath());
}

// A program runs in the root of its own volume.
QByteArray VolumeFolderOf(const QByteArray& program) {
    fs::VolumeSources sources;
    sources.querySpace = false;
    // The program must be a full path for its volume to be found, which StartProgram makes sure of
    // before calling. When no volume matches, the folder is "/".
    const fs::Volume volume = fs::VolumeOf(program.toStdString(), fs::ListVolumes(sources));
    return volume.drive.empty() ? QByteArrayLiteral("/") : QByteArray::fromStdString(volume.drive);
}

// The result value of starting `argv`, whose program is a full path.
int StartProgram(app::Session& session, const QList<QByteArray>& argv) {
    // The first entry of argv is the program, so the list must not be empty. A program that is not
    // a full path is answered as missing, without a start.
    const QByteArray& program = argv.front();
    if (!program.startsWith('/')) {
        return RunResultOfErrno(ENOENT, program);
    }
    return RunResultOfErrno(session.services.starter->Start(argv, VolumeFolderOf(program)),
                            program);
}

// The program WIN.INI [Extensions] registers for the file's extension, when it is a program
// of this system ("pbrush.exe ^.bmp" is not); empty otherwise.
QByteArray ExtensionsProgram(const app::Session& session, const QByteArray& file) {
    const QString extension = common::ExtensionOf(file);
    if (extension.isEmpty()) {
        return {};
    }
    const QStringList& listed = session.settings.windowsIni.extensions;
    // The file's own spelling is tried before the canonical one: for "a.jpeg" an entry for jpeg
    // wins over one for jpg. An entry whose program cannot be used does not end the search; the
    // next spelling still gets its turn.
    for (const QString& key : {extension, CanonicalExtension(extension)}) {
        if (!listed.contains(key, Qt::CaseInsensitive)) {
            continue;
        }
        const auto value = profile::GetPrivateProfileString(
            std::string_view("Extensions"), key.toStdString(), "",
            session.settings.IniPath(QStringLiteral("WIN.INI")).toStdString());
        const QByteArray command = QByteArray::fromStdString(value.text).trimmed();
        const qsizetype blank = command.indexOf(' ');
        // For "viewer ^.bmp" the blank is at 6, so "viewer" is left. The file is passed as an
        // argument by OpenFile instead of through the "^" pattern.
        const QByteArray named = blank < 0 ? command : command.left(blank); // without "^.ext"
        const QByteArray program = ResolveProgram(session, named);
        if (!program.isEmpty() && platform::IsProgramFile(program)) {
            return program;
        }
    }
    return {};
}

// A file that is a program runs as one; a document goes to the desktop's default application,
// else to the program WIN.INI registers for its extension.
int OpenFile(app::Session& session, const QByteArray& file) {
    // Checked first, so a missing file is told as such with stat's own errno, before the desktop
    // is asked about it.
    struct stat st {};
    if (::stat(file.constData(), &st) != 0) {
        return RunResultOfErrno(errno, file);
    }
    if (platform::IsProgramFile(file)) {
        return StartProgram(session, {file});
    }
    const int opened = session.services.starter->OpenWithDefault(file);
    // Only the lack of a default application leads to WIN.INI; other failures of the desktop are
    // reported as they are. If WIN.INI has no usable program either, opened keeps its value and
    // becomes kNoAssociation.
    if (opened == platform::ProgramStarter::kNoDefaultApplication) {
        const QByteArray program = ExtensionsProgram(session, file);
        if (!program.isEmpty()) {
            return StartProgram(session, {program, file});
        }
    }
    return RunResultOfErrno(opened, file);
}

void RunButtonProgram(app::Session& session, const QString& stored, ButtonProgram button) {
    const QString value = stored.trimmed();
    if (value.isEmpty()) {
        session.services.sounds->Beep();
        return;
    }
    const QByteArray named = value.toUtf8();
    if (IsOldSystemDefault(value) && ResolveProgram(session, named).isEmpty()) {
        const QList<QByteArray> standIn = FindStandIn(button, SearchPath());
        if (standIn.isEmpty()) {
            ShowCannotRun(session, NoStandInMessage(button));
            return;
        }
        Report(session, StartProgram(session, standIn));
        return;
    }
    const QByteArray program = ResolveProgram(session, named);
    if (program.isEmpty()) {
        Report(session, RunResultOfErrno(ENOENT, named));
        return;
    }
    // RunFile reports its own failures. Type 0 means no chosen program applies, so a stored path
    // that is a document opens in its default application.
    RunFile(session, program, 0);
}

} // namespace

int RunFile(app::Session& session, const QByteArray& path, int typeIndex) {
    if (path.isEmpty()) {
        return Report(session, RunResultOfErrno(ENOENT, path));
    }
    // The path is made absolute because the program is started in the root of its own volume,
    // where a name relative to the browser's folder would point elsewhere.
    const QByteArray file = AbsolutePath(session, path);
    const QByteArray chosen = ChosenProgram(session.settings, session.mediaTypes, typeIndex);
    if (chosen.isEmpty()) {
        return Report(session, OpenFile(session, file));
    }
    const QByteArray program = ResolveProgram(session, chosen);
    if (program.isEmpty()) {
        // The chosen name is passed on, since program is empty here. Only a bare name not found on
        // PATH gets this far; one with a slash always resolves to a path.
        return Report(session, RunResultOfErrno(ENOENT, chosen));
    }
    return Report(session, StartProgram(session, {program, file}));
}

void RunTextEditor(app::Session& session) {
    RunButtonProgram(session, session.settings.TextEd, ButtonProgram::TextEditor);
}

void RunOnLineViewer(app::Session& session) {
    RunButtonProgram(session, session.settings.OnLineBsr, ButtonProgram::OnLineViewer);
}

void RunAudioController(app::Session& session) {
    RunButtonProgram(session, session.settings.AudioCtl, ButtonProgram::AudioController);
}

QList<UserProgram> UserPrograms(const settings::Store& store) {
    QList<UserProgram> items;
    // The path is copied as stored; RunUserProgram trims it when the item is run.
    for (const settings::UserProgram& stored : store.programs) {
        items.push_back({stored.caption, stored.path.toUtf8()});
    }
    return items;
}

void RunUserProgram(app::Session& session, const UserProgram& program) {
    const QByteArray resolved = ResolveProgram(session, program.program.trimmed());
    if (resolved.isEmpty()) {
        Report(session, RunResultOfErrno(ENOENT, program.program));
        return;
    }
    // The item goes through RunFile with type 0, so a menu entry may name a document as well as a
    // program.
    RunFile(session, resolved, 0);
}

void OpenFileAs(app::Session& session, const QByteArray& path, QWidget* parent) {
    if (path.isEmpty()) {
        return;
    }
    OpenFileAsDialog dialog(session.mediaTypes, path, parent);
    // Help is optional: without the service the dialog opens all the same.
    if (session.services.help) {
        platform::InstallContextHelp(dialog, *session.services.help, platform::help::kOpenFileAs);
    }
    // Cancelling runs nothing. The type is read while the dialog still exists, and the result
    // value can be dropped because RunFile has already told a failure.
    if (dialog.exec() == QDialog::Accepted) {
        RunFile(session, path, dialog.ChosenType());
    }
}

} // namespace kv::shell
