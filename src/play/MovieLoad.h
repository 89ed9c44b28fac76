#pragma once

#include "play/Playback.h"

#include <QByteArray>
#include <cstdint>

namespace kv::media {
class QTMovie;
}

namespace kv::play {

struct MovieLoad {
    std::int32_t kind = kMovieNormal; // kMovieNormal, kMovieVr, kMovieFailed or another code
    std::int64_t frameTime = 0;       // movie time of one frame
    std::int64_t frameCount = 0;
    int positionScale = 1;
};

// Opens `path` in the movie control and measures it: a normal movie is stepped one frame to
// learn the frame time, then readied at time 0. A VR movie is only opened.
MovieLoad LoadMovie(media::QTMovie& movie, const QByteArray& path);

// An image control's error text as the "Image Error" box shows it: a leading "ImageMan" and
// the character after it are dropped.
QString ImageErrorText(const QString& text);

} // namespace kv::play
