#include "app/InfoMode.h"

#include "app/InfoRoutineSet.h"
#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/EngineLibraries.h"
#include "play/InformationPlayer.h"
#include "shell/MediaTypes.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace kv::app {

namespace {

// Movies are described from their files by our readers; the engine only has to be there,
// as it would be to show them. It is not started for that: starting it costs more than all
// the rest of a description.
bool MovieEngineAvailable(std::optional<bool>& known) {
    if (!known) {
        known = media::MovieEngineInstalled();
    }
    return *known;
}

} // namespace

int RunInfoMode(const QList<QByteArray>& files, bool headlessMedia, std::FILE* out,
                std::FILE* errors) {
    int status = 0;
    std::optional<bool> movies;
    QString openFailure;
    const info::InfoRoutines routines =
        CommandLineInfoRoutines(InfoDevices{headlessMedia}, &openFailure);
    platform::ScriptedPrompter prompter;
    files::ScriptedSoundPlayer silence;
    silence.soundsOn = false;
    for (const QByteArray& path : files) {
        const QString file = QFile::decodeName(path);
        const QFileInfo facts(file);
        if (!facts.isFile() || !facts.isReadable()) {
            std::fprintf(errors, "kestrelvista95: %s: %s\n", qUtf8Printable(file),
                         facts.exists() ? (facts.isDir() ? "is a directory" : "cannot be read")
                                        : "File not found.");
            status = 1;
            continue;
        }
        const bool isMovie = shell::MediaKindOfPath(file) == shell::MediaKind::KindVideo &&
                             !file.endsWith(".avi", Qt::CaseInsensitive);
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
        if (!openFailure.isEmpty()) {
            std::fprintf(errors, "kestrelvista95: %s: %s\n", qUtf8Printable(file),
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
