/*
 * Opens a movie and, for a normal one, derives the frame count and slider scale from its duration
 * and the length of one frame.
 */
#include "play/MovieLoad.h"

#include "platform/media/QTMovie.h"
#include "play/PositionScale.h"

namespace kv::play {

MovieLoad LoadMovie(media::QTMovie& movie, const QByteArray& path) {
    MovieLoad load;
    movie.SetFileName(path);
    media::VBVideoInfo video;
    video.size = sizeof(video);
    load.kind = media::VBGetVideoInfo(movie, video);
    // A failed open overrides the kind the info call returned, so the caller has one field to
    // test.
    if (movie.OpenResult() == media::kMovieOpenFailed) {
        load.kind = kMovieFailed;
        return load;
    }
    if (load.kind != kMovieNormal) {
        return load;
    }
    media::VBSoundInfo sound;
    sound.size = sizeof(sound);
    media::VBGetSoundInfo(movie, sound);
    // The time must be 0 before the step, so that the time read after it is one frame's length.
    movie.SetCurrentTime(0);
    movie.FrameStep(1);
    load.frameTime = movie.CurrentTime();
    // Without a positive frame time the count is 0, which avoids a division by zero and gives
    // scale 1.
    load.frameCount = load.frameTime > 0 ? movie.Duration() / load.frameTime : 0;
    load.positionScale = FramePositionScale(load.frameCount);
    media::VBPrerollMovie(movie, 0, movie.PreferredRate());
    return load;
}

QString ImageErrorText(const QString& text) {
    if (text.startsWith(QLatin1String("ImageMan"))) {
        return text.mid(9);
    }
    return text;
}

} // namespace kv::play
