#pragma once

#include <QString>

namespace kv::media {

// What starting the movie engine reported: the result code and the version number the
// program keeps as QuickTimeVersion (0 when movies cannot be played).
struct MovieEngineStatus {
    enum Result { Ok = 0, SystemNotFound = 1, CorruptLibrary = 2, NoMovieSupport = 3 };
    Result result = SystemNotFound;
    long version = 0;
};

// Starts the movie engine once, asks whether it can open QuickTime files, and stops it again.
MovieEngineStatus InitializeMovieEngine();

// The QuickTime file types the engine must demux ("mov" in its demuxer list).
bool DemuxerListHasQuickTime(const QString& demuxers);

} // namespace kv::media
