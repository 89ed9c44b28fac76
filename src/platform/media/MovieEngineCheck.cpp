/*
 * Starts a throwaway mpv engine to learn whether movies can be played, and reports a result code
 * with a version. Each stage has its own failure code: creation, set-up, then the demuxer list.
 * The numeric locale it sets is process-wide and stays "C" afterwards.
 */
#include "platform/media/MovieEngineCheck.h"

#include "platform/media/EngineOptions.h"

#include <QRegularExpression>
#include <QStringList>
#include <clocale>
#include <mpv/client.h>

namespace kv::media {

bool DemuxerListHasQuickTime(const QString& demuxers) {
    // Entries look like "mov,mp4,m4a,3gp,3g2,mj2" or one name each, separated by commas.
    for (const QString& name : demuxers.split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts)) {
        // Whole names are compared, so "mov,mp4" matches but "movie" would not.
        if (name == "mov") {
            return true;
        }
    }
    return false;
}

MovieEngineStatus InitializeMovieEngine() {
    MovieEngineStatus status;
    // The engine parses numbers with the C locale; Qt may have changed it.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* engine = mpv_create();
    if (!engine) {
        status.result = MovieEngineStatus::SystemNotFound;
        return status;
    }
    // Null outputs keep the check from opening a window or a sound device.
    const EngineOption options[] = {
        {"config", "no"}, {"terminal", "no"}, {"vo", "null"}, {"ao", "null"}, {"idle", "yes"}};
    if (!SetEngineOptions(engine, options) || mpv_initialize(engine) < 0) {
        mpv_terminate_destroy(engine);
        status.result = MovieEngineStatus::CorruptLibrary;
        return status;
    }
    char* list = mpv_get_property_string(engine, "demuxer-lavf-list");
    const QString demuxers = list ? QString::fromUtf8(list) : QString();
    // The string belongs to mpv and is released with its own function, after QString has copied
    // it.
    mpv_free(list);
    mpv_terminate_destroy(engine);
    if (!DemuxerListHasQuickTime(demuxers)) {
        status.result = MovieEngineStatus::NoMovieSupport;
        return status;
    }
    status.result = MovieEngineStatus::Ok;
    // Needs no engine handle, so it still works after the destroy.
    status.version = static_cast<long>(mpv_client_api_version());
    return status;
}

} // namespace kv::media
