/*
 * Describes files as text for a run without a panel. Each file is first checked with the file
 * system, then given the player the preview would use, and then passed to the shared information
 * routines, which fill a fresh set of lines. Messages and open failures collect in objects that
 * outlive the loop, so they are emptied before each file. Lines go to `out`, complaints to
 * `errors`.
 */
#include "app/InfoMode.h"

#include "app/InfoRoutineSet.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/media/EngineLibraries.h"
#include "play/InformationPlayer.h"
#include "shell/MediaTypes.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::app {

namespace {

// Movies are described from their files by our readers; the engine only has to be there,
// as it would be to show them. It is not started for that: starting it costs more than all
// the rest of a description.
bool MovieEngineAvailable(std::optional<bool>& known) {
    // The first movie asks and later ones reuse the answer, so a list without movies never looks
    // for the engine.
    if (!known) {
        known = media::MovieEngineInstalled();
    }
    return *known;
}

// Why a named file cannot be described, or nullptr when it can be opened for reading.
const char* InfoModeRefusal(const QByteArray& file) {
    struct stat st {};
    // `stat` follows symbolic links, so a link is judged by its target and a dangling one is
    // reported as not found.
    if (::stat(file.constData(), &st) != 0) {
        return fs::FileErrorFromErrno(errno, file.toStdString()) == fs::kPermissionDenied
                   ? "cannot be read"
                   : "File not found.";
    }
    if (S_ISDIR(st.st_mode)) {
        return "is a directory";
    }
    // The type is tested before access: a pipe or device is refused here without being opened.
    if (!S_ISREG(st.st_mode) || ::access(file.constData(), R_OK) != 0) {
        return "cannot be read";
    }
    return nullptr;
}

} // namespace

int RunInfoMode(const QList<QByteArray>& files, bool headlessMedia, std::FILE* out,
                std::FILE* errors) {
    int status = 0;
    std::optional<bool> movies;
    QString openFailure;
    // The routines keep the address of `openFailure`, so it has to outlive them.
    const info::InfoRoutines routines =
        CommandLineInfoRoutines(InfoDevices{headlessMedia}, &openFailure);
    platform::ScriptedPrompter prompter;
    files::ScriptedSoundPlayer silence;
    silence.soundsOn = false;
    for (const QByteArray& file : files) {
        const QByteArray shownName = common::DisplayPath(file).toUtf8();
        if (const char* refusal = InfoModeRefusal(file)) {
            std::fprintf(errors, "kestrelvista95: %s: %s\n", shownName.constData(), refusal);
            status = 1;
            // A refused file adds nothing to `out`, not even the empty line, and the remaining
            // files are still described.
            continue;
        }
        const QString extension = common::ExtensionOf(file);
        // AVI counts as video but not as a movie here, so it never triggers the engine check.
        const bool isMovie =
            shell::MediaKindOf(extension) == shell::MediaKind::KindVideo && extension != "AVI";
        const info::CurrentPlayer player =
            play::PreviewPlayerFor(file, isMovie && MovieEngineAvailable(movies));

        info::AttributeContext context;
        context.CurrentMediaFile = file;
        context.prompter = &prompter;
        context.sounds = &silence;
        info::InfoLines lines;
        openFailure.clear();
        prompter.shown.clear();
        info::FillFileInfo(player, context, lines, routines);
        for (const auto& shown : prompter.shown) {
            std::fprintf(errors, "%s: %s\n", qUtf8Printable(shown.title),
                         qUtf8Printable(QString(shown.text).replace('\n', ' ')));
        }
        // A failure only changes the status; whatever lines were filled are still printed below.
        if (!openFailure.isEmpty()) {
            std::fprintf(errors, "kestrelvista95: %s: %s\n", shownName.constData(),
                         qUtf8Printable(openFailure));
            status = 1;
        }
        if (!prompter.shown.empty()) {
            status = 1;
        }
        for (int i = 0; i <= lines.InfoLastLine; ++i) {
            std::fprintf(out, "%s\n", qUtf8Printable(lines.Line(i)));
        }
        std::fprintf(out, "\n");
    }
    std::fflush(out);
    return status;
}

} // namespace kv::app
