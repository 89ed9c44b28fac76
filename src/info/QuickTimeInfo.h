#pragma once

#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "info/InfoPanel.h"
#include "info/VideoInfo.h"
#include "platform/formats/mpeg/MpegReader.h"
#include "platform/formats/quicktime/QuickTimeReader.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace kv::info {

// What the movie lines are made of: the movie control's duration and data size and the image
// and sound descriptions of the open movie.
struct QtMovieFacts {
    std::uint32_t compressionType = 0; // four-character code, lowest byte first
    QString compressorName;
    int width = 0;
    int height = 0;
    int depth = 0;
    std::uint64_t frameCount = 0;
    double seconds = 0.0; // the duration over the time scale; 0 when the scale is 0
    std::uint64_t dataSize = 0;
    double soundRateHz = 0.0; // 0: the movie has no sound track
    int sampleSize = 0;
    int channels = 0;
    std::int32_t openError = 0; // formats::kQtVrOpenError for a QuickTime VR movie
};

QtMovieFacts QtMovieFactsOf(const formats::QuickTimeInfo& movie);
// An MPEG file is shown as a movie: its sequence header stands for the image description,
// its first audio frame for the sound description, its size for the data size.
QtMovieFacts QtMovieFactsOf(const formats::MpegInfo& mpeg);

// What a QuickTime routine leaves for the panel besides its lines.
struct QtInfoShown {
    QString heading;
    std::optional<SettingsAreaState> settings;
};

// The movie lines 6 to 13 (one stream) or 6 to 16 (with sound). A QuickTime VR movie, which
// the player cannot play, says "N/A" for its length and rates and counts as a still.
QtInfoShown ShowQtMovieInfo(InfoLines& lines, const QtMovieFacts& movie);

// The lines 6 to 11 of a picture that the picture loader delivered, from its description.
QtInfoShown ShowQtPictureInfo(InfoLines& lines, const formats::QtImageDescription& picture);

// The movie's facts from the file: an MPEG file (by its name, or when it is no QuickTime
// movie) through the MPEG reader, any other through the QuickTime reader. Nothing when
// neither can read it.
std::optional<QtMovieFacts> ReadQtMovieFacts(const QByteArray& path);

// The whole movie route for CurrentFullPath. A file that no reader can describe shows the
// common lines only.
void ShowQtMovieFile(InfoLines& lines, const CurrentFileNames& names, InfoPanel& panel);

// The movie route bound to `panel`, to register as the QtMovie routine.
InfoRoutine QtMovieInfoRoutine(InfoPanel& panel);

// The description of the picture file at `path` as the picture loader gives it; nothing when
// it is no picture the loader reads.
std::optional<formats::QtImageDescription> ReadQtPictureDescription(const QString& path);

// The picture route for CurrentFullPath, read from the file, bound to `panel`.
InfoRoutine QtPictureFileRoutine(InfoPanel& panel);

// The picture route bound to `panel`; `picture` gives the description of the picture the
// loader holds (nothing: the common lines only).
InfoRoutine
QtPictureInfoRoutine(InfoPanel& panel,
                     std::function<std::optional<formats::QtImageDescription>()> picture);

} // namespace kv::info
