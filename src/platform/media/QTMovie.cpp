/*
 * Plays a movie file in a widget. SetFileName reads the file with the format readers, which supply
 * duration, time scale and size; the mpv engine is made and loaded later, when a play, step,
 * preroll or first paint needs it. Commands are queued, and the calls that need their effect run a
 * nested event loop until DrainEvents has seen it. Frames are drawn by RenderFrame into `frame_`,
 * which paintEvent shows. `playWatch_` decides when a play has ended, so each end is reported
 * once. Times are in the movie's own units, and `origin_` maps them to engine time.
 */
#include "platform/media/QTMovie.h"

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/core/MediaExtensions.h"
#include "platform/media/EngineDisposal.h"
#include "platform/media/EngineOptions.h"
#include "platform/media/SoftwareRender.h"

#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <mpv/client.h>
#include <mpv/render.h>

namespace kv::media {

namespace {

// No engine answer is awaited longer than this, however loaded the machine.
constexpr int kEngineWaitMs = 10'000;
// MPEG files carry no time scale of their own; the system clock's gives whole frame times.
constexpr std::int64_t kMpegTimeScale = 90'000;

// These ids come back in `reply_userdata`, where HandleEvent tells the properties apart. They
// start at 1 because Queue sends its commands with 0.
enum ObservedProperty : std::uint64_t { kTimePos = 1, kEofReached, kPause };

// The dot is searched for in the last path component alone, so "/a.mpg/clip" has no extension.
// Without a slash lastIndexOf gives -1 and the slice starts at 0, taking the whole path.
bool LooksLikeMpegName(const QByteArray& path) {
    const QByteArray name = path.sliced(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= 0 && formats::CanonicalExtension(std::string_view(
                           name.constData() + dot + 1,
                           static_cast<std::size_t>(name.size() - dot - 1))) == "MPG";
}

// The fixed format keeps exponents out of the seek command: 1.5 becomes "1.500000".
QString SecondsText(double seconds) {
    return QString::number(seconds, 'f', 6);
}

// Queues a command without waiting for it: the engine may be waiting for a frame to be drawn
// on this thread. Its effects are awaited through the engine's events.
bool Queue(mpv_handle* engine, const char** command) {
    return mpv_command_async(engine, 0, command) >= 0;
}

} // namespace

// The engine's halt goes through SetRate, whose Hold does nothing by then, because the watch has
// already closed the play.
QTMovie::QTMovie(QWidget* parent) : QWidget(parent) {
    connect(&playWatch_, &PlayEndWatch::Finished, this, &QTMovie::playFinished);
    // The play has ended already; the engine is halted where it stands.
    connect(&playWatch_, &PlayEndWatch::WatchdogExpired, this, [this] { SetRate(0.0); });
}

QTMovie::~QTMovie() {
    // Ended while the widget is still a QTMovie, so playFinished can still be emitted for a
    // running play.
    playWatch_.End(PlayEndReason::Closed);
    ShutDownEngine();
}

void QTMovie::SetFileName(const QByteArray& path) {
    // The running play is closed before its state is cleared, so its listeners still see the old
    // movie.
    playWatch_.End(PlayEndReason::Closed);
    UnloadEngine();
    fileName_ = path;
    error_ = 0;
    errorText_.clear();
    // The result stays a failure until a reader has accepted the file, so each early return below
    // leaves the movie unopened. SetCurrentTime, SetRate and the engine start all refuse to work
    // on such a movie.
    openResult_ = kMovieOpenFailed;
    quickTime_.reset();
    mpeg_.reset();
    timeScale_ = 0;
    duration_ = 0;
    currentTime_ = 0;
    rate_ = 0.0;
    naturalSize_ = QSize();
    engineFailed_ = false;
    drawRequested_ = false;
    frame_ = QImage();
    update();
    if (path.isEmpty()) {
        return;
    }
    const auto source = formats::FileSource::Open(path.toStdString());
    if (!source) {
        return;
    }
    const auto readMpeg = [&] {
        auto result = formats::ReadMpeg(*source);
        if (result.info) {
            mpeg_ = std::move(result.info);
        }
        return mpeg_.has_value();
    };
    const auto readMovie = [&] {
        auto result = formats::ReadQuickTime(*source);
        if (result.info) {
            quickTime_ = std::move(result.info);
        }
        return quickTime_.has_value();
    };
    // The name only decides which reader goes first. The other is tried when that one finds
    // nothing, so a QuickTime file named .mpg can still open.
    const bool read =
        LooksLikeMpegName(path) ? (readMpeg() || readMovie()) : (readMovie() || readMpeg());
    if (!read) {
        return;
    }
    if (quickTime_) {
        // A VR movie has its own error, and what the reader found stays available beside it.
        if (quickTime_->isVr) {
            openResult_ = formats::kQtVrOpenError;
            return;
        }
        // Without a time scale no time could be converted to seconds, so the movie counts as not
        // opened.
        if (quickTime_->timeScale == 0) {
            quickTime_.reset();
            return;
        }
        timeScale_ = quickTime_->timeScale;
        // The cap of 2^52 keeps the duration within the integers a double holds exactly, since
        // Seconds converts it to one.
        duration_ = static_cast<std::int64_t>(
            std::min<std::uint64_t>(quickTime_->duration, std::uint64_t{1} << 52));
        if (quickTime_->video) {
            naturalSize_ = QSize(quickTime_->video->width, quickTime_->video->height);
        }
    } else {
        // Must be set before the next line, because MovieTime multiplies by it: 10.5 seconds
        // become 945,000 units.
        timeScale_ = kMpegTimeScale;
        duration_ = MovieTime(mpeg_->durationSeconds);
        if (mpeg_->video) {
            naturalSize_ = QSize(mpeg_->video->width, mpeg_->video->height);
        }
    }
    openResult_ = 0;
    if (ownSize_ && !naturalSize_.isEmpty()) {
        resize(naturalSize_);
    }
}

// Gives 0 while no movie has set a time scale. At a scale of 600, time 1500 is 2.5 seconds.
double QTMovie::Seconds(std::int64_t time) const {
    return timeScale_ > 0 ? static_cast<double>(time) / static_cast<double>(timeScale_) : 0.0;
}

std::int64_t QTMovie::MovieTime(double seconds) const {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        return 0;
    }
    // The limit of 4.0e15 lies below the 2^52 cap on durations and well inside the range of
    // llround. Negative, infinite and NaN input has already become 0.
    const double units = std::min(seconds * static_cast<double>(timeScale_), 4.0e15);
    return static_cast<std::int64_t>(std::llround(units));
}

void QTMovie::SetCurrentTime(std::int64_t time) {
    if (openResult_ != 0) {
        return;
    }
    time = std::clamp<std::int64_t>(time, 0, duration_);
    // Recorded before the engine is looked at: when the movie is not loaded yet, LoadIntoEngine
    // seeks to this value later.
    currentTime_ = time;
    // SetRate(0.0) alone only holds a play, since it may be resumed; going back to 0 while held is
    // what turns the pause into a stop. In other cases the watchdog gets the new remaining time,
    // and without a running play Rearm does nothing.
    if (playWatch_.Held() && time == 0) {
        playWatch_.End(PlayEndReason::Stopped); // rate 0 and time 0: the players' stop
    } else {
        playWatch_.Rearm(RemainingMs());
    }
    if (!engine_ || engineFile_ != fileName_) {
        return; // the engine starts there when it is needed
    }
    // The end lies just after the last frame: the engine shows that frame, and the movie
    // stands at its end without the engine running out.
    const std::int64_t frameTime = ReaderFrameTime();
    const bool toEnd = time >= duration_ && frameTime > 0;
    // With a duration of 6000 and frames of 40 units, a move to 6000 seeks to 5960 while
    // `currentTime_` still says 6000. An unknown frame time (0) seeks to the given time itself.
    const std::int64_t shown = toEnd ? std::max<std::int64_t>(0, duration_ - frameTime) : time;
    const QByteArray target = SecondsText(origin_ + Seconds(shown)).toLatin1();
    const char* command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    // Remembered before the seek so that the wait can recognise the restart event that follows it.
    const std::uint64_t before = restarts_;
    // While this is set, time-pos reports do not move `currentTime_`; they could still belong to
    // the old position.
    seekPending_ = true;
    atEnd_ = false;
    if (!Queue(engine_, command)) {
        seekPending_ = false;
        return;
    }
    // Also ends when the engine goes away during the wait, or after the time limit.
    WaitForEngine([&] { return restarts_ != before || !engine_; }, kEngineWaitMs);
    seekPending_ = false;
    // An end that the engine reported during the wait is kept as well.
    atEnd_ = toEnd || atEnd_;
    // Set again because an end-of-file report during the wait moves it to the duration.
    currentTime_ = time;
}

bool QTMovie::SetRate(double rate) {
    // Written as a negation so that NaN, for which every comparison is false, stops the movie too.
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        // No engine plays backwards; any rate that is not a forward one stops.
        rate_ = 0.0;
        if (engine_) {
            QueueEngineProperty(engine_, "pause", "yes");
        }
        // The play stays open, with its watchdog frozen, until it is resumed or ended.
        playWatch_.Hold();
        return true;
    }
    if (openResult_ != 0) {
        Fail(QStringLiteral("no movie is open"));
        return false;
    }
    if (!EnsureEngine()) {
        return false;
    }
    if (atEnd_) {
        // A play from the end is over as soon as it starts.
        rate_ = 0.0;
        // The watchdog margin still applies to this play. Its end is posted to the event loop, so
        // the caller has its return value before MovieEnded arrives; a stop or close in between
        // makes End return false and the signal is left out.
        playWatch_.Begin(0);
        QTimer::singleShot(0, this, [this] {
            if (playWatch_.End(PlayEndReason::End)) {
                emit MovieEnded();
            }
        });
        return true;
    }
    // The speed goes first so that the movie does not start at an old one.
    if (!QueueEngineProperty(engine_, "speed",
                             QByteArray::number(std::clamp(rate, 0.01, 100.0), 'f', 4)) ||
        !QueueEngineProperty(engine_, "pause", "no")) {
        Fail(QStringLiteral("the movie engine refused to play"));
        return false;
    }
    // Must be set before Begin, because RemainingMs divides by it.
    rate_ = rate;
    error_ = 0;
    errorText_.clear();
    playWatch_.Begin(RemainingMs());
    return true;
}

std::int64_t QTMovie::RemainingMs() const {
    // Below 0 tells the watch that the length is unknown, and no watchdog is armed.
    if (timeScale_ <= 0) {
        return -1;
    }
    // While stopped, the preferred rate stands in for the coming one, and 1.0 when that is not a
    // forward rate. At scale 600, 3000 units left are 5000 ms at rate 1 and 2500 ms at rate 2.
    const double rate = rate_ > 0.0 ? rate_ : (preferredRate_ > 0.0 ? preferredRate_ : 1.0);
    return static_cast<std::int64_t>(
        std::ceil(Seconds(std::max<std::int64_t>(0, duration_ - currentTime_)) * 1000.0 / rate));
}

// Only records the failure; MovieError is emitted by EngineFailed, and only for a movie that was
// playing.
void QTMovie::Fail(const QString& text) {
    error_ = kMovieOpenFailed;
    errorText_ = text;
}

void QTMovie::SetPreferredRate(double rate) {
    if (std::isfinite(rate)) {
        preferredRate_ = rate;
    }
}

// This is the engine's own clock, with `origin_` still in it; callers subtract that to get movie
// time. Nothing is returned while the engine has no position.
std::optional<double> QTMovie::EngineTime() const {
    double seconds = 0.0;
    if (!engine_ || mpv_get_property(engine_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 ||
        !std::isfinite(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

std::int64_t QTMovie::ReaderFrameTime() const {
    if (quickTime_) {
        for (const formats::QtTrack& track : quickTime_->tracks) {
            if (track.image && track.mediaTimeScale > 0 && track.sampleCount > 0) {
                // An average over the track: 6000 units at a media scale of 600 with 150 samples
                // make 1/15 second, which is 40 units in a movie of scale 600.
                const double seconds = static_cast<double>(track.mediaDuration) /
                                       track.mediaTimeScale /
                                       static_cast<double>(track.sampleCount);
                return MovieTime(seconds);
            }
        }
    } else if (mpeg_ && mpeg_->video && mpeg_->video->frameRate > 0.0) {
        // 25 frames a second give 3600 units at the MPEG scale.
        return MovieTime(1.0 / mpeg_->video->frameRate);
    }
    // Callers take 0 as unknown and leave out their last-frame handling.
    return 0;
}

void QTMovie::FrameStep(int steps) {
    if (steps == 0 || openResult_ != 0 || !EnsureEngine()) {
        return;
    }
    SetRate(0.0);
    const bool forward = steps > 0;
    // Each step is awaited before the next is sent. The engine is tested again on every round
    // because it can go away during a wait.
    for (int i = 0; i < std::abs(steps) && engine_; ++i) {
        // Nothing lies before the first frame or after the end; the players wrap themselves.
        if (forward ? atEnd_ || currentTime_ >= duration_ : currentTime_ <= 0) {
            return;
        }
        const std::int64_t frameTime = ReaderFrameTime();
        // Stepping back from the end needs no new picture, just the last frame's own time: 6000
        // becomes 5960 with 40-unit frames. An engine step here would skip that frame.
        if (!forward && (atEnd_ || currentTime_ >= duration_) && frameTime > 0) {
            // The end lies just after the last frame, which the engine still shows.
            SetCurrentTime(std::max<std::int64_t>(0, duration_ - frameTime));
            continue;
        }
        const std::optional<double> before = EngineTime();
        const char* command[] = {forward ? "frame-step" : "frame-back-step", nullptr};
        if (!Queue(engine_, command)) {
            return;
        }
        // A step forward plays one frame and pauses again; a step back is a seek.
        const std::uint64_t restartsBefore = restarts_;
        // The step is done when the position has changed and, going forward, the engine has paused
        // again; without the second test the next step could be sent while this one still plays.
        // Going back, the restart event takes the place of the pause. Losing the engine or
        // reaching the end also finishes the wait.
        const auto stepped = [&] {
            if (!engine_ || (forward && atEnd_)) {
                return true;
            }
            if (EngineTime() == before) {
                return false;
            }
            int paused = 0;
            return forward ? mpv_get_property(engine_, "pause", MPV_FORMAT_FLAG, &paused) >= 0 &&
                                 paused != 0
                           : restarts_ != restartsBefore;
        };
        WaitForEngine(stepped, kEngineWaitMs);
        const std::optional<double> after = EngineTime();
        // At the end, HandleEvent has already put `currentTime_` at the duration.
        if (after && !atEnd_) {
            currentTime_ = std::min(MovieTime(*after - origin_), duration_);
        }
    }
}

void QTMovie::SetVolume(int volume) {
    // The scale is 0 to 256. The value is kept without an engine, and LoadIntoEngine applies it.
    volume_ = std::clamp(volume, 0, 256);
    ApplyVolume();
}

std::optional<double> QTMovie::EngineVolume() const {
    double percent = 0.0;
    if (!engine_ || mpv_get_property(engine_, "volume", MPV_FORMAT_DOUBLE, &percent) < 0) {
        return std::nullopt;
    }
    return percent;
}

void QTMovie::ApplyVolume() {
    if (engine_) {
        // Converted to the engine's percentage: 128 becomes 50.
        QueueEngineProperty(engine_, "volume", QByteArray::number(volume_ * 100.0 / 256.0, 'f', 6));
    }
}

void QTMovie::SetOwnSize(bool ownSize) {
    ownSize_ = ownSize;
    // Applies to the movie that is open now; SetFileName does the same for later ones. Turning the
    // setting off leaves the current size alone.
    if (ownSize_ && !naturalSize_.isEmpty()) {
        resize(naturalSize_);
    }
}

void QTMovie::SetViewOffsets(int x, int y) {
    viewOffsetX_ = x;
    viewOffsetY_ = y;
    update();
}

bool QTMovie::Preroll(std::int64_t time) {
    if (openResult_ != 0 || !EnsureEngine()) {
        return false;
    }
    // Halted before the seek, so that the movie stands still at `time` when this returns.
    SetRate(0.0);
    SetCurrentTime(time);
    return engine_ != nullptr;
}

bool QTMovie::EnsureEngine() {
    if (engine_ && engineFile_ == fileName_ && !engineFile_.isEmpty()) {
        return true;
    }
    if (openResult_ != 0) {
        return false;
    }
    // After a failed load `engineFile_` is empty, so the call comes here and gives the first
    // reason again instead of loading once more. SetFileName clears the flag.
    if (engineFailed_) {
        Fail(errorText_.isEmpty() ? QStringLiteral("the movie engine cannot play this movie")
                                  : errorText_);
        return false;
    }
    // A failed start does not set `engineFailed_`, so a later command tries to start the engine
    // again. An engine that already runs is reused for the new file.
    if (!engine_ && !StartEngine()) {
        Fail(QStringLiteral("the movie engine could not be started"));
        return false;
    }
    return LoadIntoEngine();
}

bool QTMovie::StartEngine() {
    // The engine reads its numbers in the C locale, which Qt changes at start.
    std::setlocale(LC_NUMERIC, "C");
    engine_ = mpv_create();
    if (!engine_) {
        return false;
    }
    // Paired with CountEngineDestroyed, which ShutDownEngine runs once the engine is closed.
    CountEngineMade();
    const EngineAudio audio = EngineAudioFor(headless_);
    // Other code here relies on several of these. "idle" keeps the engine alive between movies,
    // "keep-open" holds the last frame and reports eof-reached instead of unloading, "pause" makes
    // a loaded movie stand on its first frame, and "vo" set to libmpv hands the frames to the
    // render context. They are set before mpv_initialize, as mpv requires for some of them.
    const EngineOption options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"hr-seek", "yes"},
        {"hr-seek-demuxer-offset", "1.5"},
        {"vo", "libmpv"},
        {"ao", audio.output.constData()},
        {"audio-fallback-to-null", "no"},
        // Without an output the movie plays its picture alone, on its own clock.
        {"aid", audio.sound ? "auto" : "no"},
        {"pause", "yes"},
    };
    if (!SetEngineOptions(engine_, options) || mpv_initialize(engine_) < 0) {
        ShutDownEngine();
        return false;
    }
    mpv_request_log_messages(engine_, "error");
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, engine_, params) < 0) {
        // Makes sure that ShutDownEngine does not free a context that was never made.
        render_ = nullptr;
        ShutDownEngine();
        return false;
    }
    if (mpv_observe_property(engine_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE) < 0 ||
        mpv_observe_property(engine_, kEofReached, "eof-reached", MPV_FORMAT_FLAG) < 0 ||
        mpv_observe_property(engine_, kPause, "pause", MPV_FORMAT_FLAG) < 0) {
        ShutDownEngine();
        return false;
    }
    // Both callbacks come on the engine's threads; the work is done on ours.
    mpv_render_context_set_update_callback(
        render_,
        [](void* context) {
            // mpv allows no calls into its API from inside these callbacks, so they only post. Qt
            // drops posted calls when the widget is destroyed first.
            QMetaObject::invokeMethod(static_cast<QTMovie*>(context), &QTMovie::RenderFrame,
                                      Qt::QueuedConnection);
        },
        this);
    mpv_set_wakeup_callback(
        engine_,
        [](void* context) {
            QMetaObject::invokeMethod(static_cast<QTMovie*>(context), &QTMovie::DrainEvents,
                                      Qt::QueuedConnection);
        },
        this);
    return true;
}

bool QTMovie::LoadIntoEngine() {
    ApplyVolume();
    // Paused before the load, because the previous movie may have left the engine playing.
    QueueEngineProperty(engine_, "pause", "yes");
    const QByteArray& name = fileName_;
    const char* command[] = {"loadfile", name.constData(), "replace", nullptr};
    // What the previous movie left is cleared before the wait, which would otherwise accept the
    // old `loaded_` at once; the old log text would give a wrong reason for a failure.
    loaded_ = false;
    atEnd_ = false;
    timePos_.reset();
    origin_ = 0.0;
    lastLogError_.clear();
    // Until the next start event, file events and frames still belong to the previous movie and
    // are ignored.
    awaitingStart_ = true;
    // Set before the wait, since RenderFrame discards frames while this is empty and the first
    // picture arrives during the wait.
    engineFile_ = name;
    const std::uint64_t before = restarts_;
    // The file-loaded event alone is not enough: the restart after it says that playback stands at
    // its first position, which the time-pos query below needs. Running out of time counts as a
    // failed load.
    if (!Queue(engine_, command) ||
        !WaitForEngine(
            [&] { return !engine_ || engineFailed_ || (loaded_ && restarts_ != before); },
            kEngineWaitMs) ||
        !engine_ || engineFailed_) {
        engineFailed_ = true;
        engineFile_.clear();
        Fail(lastLogError_.isEmpty() ? QStringLiteral("the movie engine could not load the movie")
                                     : lastLogError_);
        return false;
    }
    // The first picture may stand a little after the file's start (MPEG packs); the movie's
    // time 0 is that picture.
    double first = 0.0;
    if (mpv_get_property(engine_, "time-pos", MPV_FORMAT_DOUBLE, &first) >= 0 &&
        std::isfinite(first) && first > 0.0) {
        // With a first picture at 0.5 seconds, movie second 1 is engine second 1.5. SetCurrentTime
        // adds this offset, and the position reports subtract it.
        origin_ = first;
    }
    // A position chosen before the engine had the movie is reached now.
    if (currentTime_ > 0) {
        SetCurrentTime(currentTime_);
    }
    return engine_ != nullptr;
}

void QTMovie::UnloadEngine() {
    // With no file in the engine there is nothing to stop.
    if (!engine_ || engineFile_.isEmpty()) {
        return;
    }
    // The engine lets go of the movie and idles until the next one.
    awaitingStart_ = true;
    const char* command[] = {"stop", nullptr};
    Queue(engine_, command);
    engineFile_.clear();
    loaded_ = false;
    seekPending_ = false;
    atEnd_ = false;
    timePos_.reset();
    rate_ = 0.0;
    // A call still waiting for the old movie returns now rather than at its time limit.
    if (waitLoop_) {
        waitLoop_->quit();
    }
}

void QTMovie::ShutDownEngine() {
    if (render_) {
        // Both callbacks are removed before the handles are given away, since they carry a pointer
        // to this widget.
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    }
    if (engine_) {
        mpv_set_wakeup_callback(engine_, nullptr, nullptr);
        // Closing the engine waits for its threads: that is done off this thread.
        DisposeOnWorker([engine = engine_, render = render_] {
            // mpv wants the render context freed before its engine is destroyed. The handles are
            // captured by value because the members are cleared right away, while the worker may
            // still be busy.
            if (render) {
                mpv_render_context_free(render);
            }
            mpv_terminate_destroy(engine);
            CountEngineDestroyed();
        });
    }
    render_ = nullptr;
    engine_ = nullptr;
    engineFile_.clear();
    loaded_ = false;
    seekPending_ = false;
    atEnd_ = false;
    timePos_.reset();
    rate_ = 0.0;
    if (waitLoop_) {
        waitLoop_->quit();
    }
}

void QTMovie::EngineFailed(const QString& reason) {
    // Taken first, because the next lines clear the rate.
    const bool playing = rate_ > 0.0 || playWatch_.Running();
    engineFailed_ = true;
    rate_ = 0.0;
    loaded_ = false;
    // The engine's last log message is usually more specific than the general reason, so it wins
    // when there is one.
    Fail(lastLogError_.isEmpty() ? reason : lastLogError_);
    if (engine_) {
        QueueEngineProperty(engine_, "pause", "yes");
    }
    // MovieError comes before playFinished, so listeners know the error when the play ends. A
    // failure during a load emits nothing here; LoadIntoEngine sees the flag and returns false.
    if (playing) {
        emit MovieError(error_, errorText_);
        playWatch_.End(PlayEndReason::Error);
    }
}

bool QTMovie::WaitForEngine(const std::function<bool()>& done, int milliseconds) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Waits can nest, because a slot run by this loop may start another. The outer loop and
    // condition are put aside and restored afterwards, and DrainEvents always serves the innermost
    // wait.
    QEventLoop* outerLoop = std::exchange(waitLoop_, &loop);
    std::function<bool()> outerDone = std::exchange(waitDone_, done);
    limit.start(milliseconds);
    loop.exec();
    waitLoop_ = outerLoop;
    waitDone_ = std::move(outerDone);
    // Asked once more, so the answer is the condition itself, however the loop ended.
    return done();
}

void QTMovie::DrainEvents() {
    // The engine is tested on each round, since handling an event can run listeners that close it.
    // A timeout of 0 returns at once when the queue is empty.
    while (engine_) {
        const mpv_event* event = mpv_wait_event(engine_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            break;
        }
        // The event's data is valid only until the next mpv_wait_event, so the handler copies what
        // it keeps.
        HandleEvent(*event);
    }
    // Checked after the whole queue is handled, so the waiting call sees the state after all these
    // events.
    if (waitLoop_ && waitDone_ && waitDone_()) {
        waitLoop_->quit();
    }
}

void QTMovie::HandleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        awaitingStart_ = false;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (!awaitingStart_) {
            loaded_ = true;
        }
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // A counter rather than a flag: each waiting call compares it with the value it noted, so
        // nothing has to be reset.
        ++restarts_;
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        if (message && message->text) {
            // The engine was asked for error messages only; the latest one is kept for
            // EngineFailed and LoadIntoEngine.
            lastLogError_ = QString::fromUtf8(message->text).trimmed();
        }
        break;
    }
    case MPV_EVENT_END_FILE: {
        // With keep-open the end of a good file never unloads it; this is a failed file.
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        // An error that arrives before the new file's start belongs to the file it replaced.
        if (!awaitingStart_ && end && end->reason == MPV_END_FILE_REASON_ERROR) {
            EngineFailed(QString::fromUtf8(mpv_error_string(end->error)));
        }
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        EngineFailed(QStringLiteral("the movie engine shut down"));
        // Posted, so that the engine is not taken away while DrainEvents is still reading from it.
        QTimer::singleShot(0, this, [this] { ShutDownEngine(); });
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata == kTimePos) {
            if (property->format == MPV_FORMAT_DOUBLE) {
                timePos_ = *static_cast<const double*>(property->data);
                // Reports count only during a play. A paused or just-moved movie keeps the exact
                // time it was given instead of the engine's nearest frame time.
                if (!seekPending_ && !atEnd_ && rate_ > 0.0) {
                    currentTime_ = std::min(MovieTime(*timePos_ - origin_), duration_);
                }
            }
        } else if (event.reply_userdata == kEofReached) {
            // The format is tested first, because a property without a value comes with no data to
            // read.
            const bool atEnd =
                property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data);
            if (atEnd && !atEnd_) {
                atEnd_ = true;
                // Noted before the rate is cleared: a step or seek that runs into the end moves
                // the position but does not emit MovieEnded.
                const bool wasPlaying = rate_ > 0.0;
                rate_ = 0.0;
                currentTime_ = duration_;
                // End gives false when the watchdog or a stop came first, so the end is not
                // announced twice.
                if (wasPlaying && playWatch_.End(PlayEndReason::End)) {
                    emit MovieEnded();
                }
            } else if (!atEnd) {
                atEnd_ = false;
            }
        } else if (event.reply_userdata == kPause) {
            const bool paused =
                property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data);
            if (paused && !atEnd_) {
                rate_ = 0.0;
            }
        }
        break;
    }
    default:
        break;
    }
}

void QTMovie::RenderFrame() {
    // The update call is needed after each callback; it says whether a new frame is waiting or the
    // call was for something else.
    if (!render_ || !(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) {
        return;
    }
    if (awaitingStart_ || engineFile_.isEmpty()) {
        // A frame of the movie that went: the engine waits for it to be taken, not shown.
        DiscardSoftwareFrame(render_);
        return;
    }
    QSize size = naturalSize_;
    // When the readers gave no size, the engine's display size is used, held to 8192 each way to
    // bound the image's memory.
    if (size.isEmpty()) {
        std::int64_t w = 0;
        std::int64_t h = 0;
        mpv_get_property(engine_, "dwidth", MPV_FORMAT_INT64, &w);
        mpv_get_property(engine_, "dheight", MPV_FORMAT_INT64, &h);
        size = QSize(static_cast<int>(std::clamp<std::int64_t>(w, 0, 8192)),
                     static_cast<int>(std::clamp<std::int64_t>(h, 0, 8192)));
    }
    if (size.isEmpty()) {
        return;
    }
    // The image is reused while size and format stay the same.
    if (frame_.size() != size || frame_.format() != QImage::Format_RGBX8888) {
        frame_ = QImage(size, QImage::Format_RGBX8888);
    }
    // bits() first detaches an image that is shared, so copies of `frame_` held elsewhere keep
    // their picture.
    RenderSoftwareFrame(render_, size.width(), size.height(),
                        static_cast<std::size_t>(frame_.bytesPerLine()), frame_.bits());
    update();
}

void QTMovie::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!frame_.isNull()) {
        // A movie fitted into a smaller or larger control is scaled to it; a view offset
        // places the picture at its own size instead.
        if (viewOffsetX_ == 0 && viewOffsetY_ == 0 && frame_.size() != size()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect(), frame_);
        } else {
            painter.drawImage(QPoint(viewOffsetX_, viewOffsetY_), frame_);
        }
        return;
    }
    // The first frame is drawn by the engine, which a shown movie starts now.
    if (engineFile_ != fileName_ && openResult_ == 0 && !engineFailed_ && !drawRequested_) {
        // One request per file, or each repaint would queue another. The start is posted because
        // loading runs a nested event loop, which must not happen inside a paint event.
        drawRequested_ = true;
        QTimer::singleShot(0, this, [this] { EnsureEngine(); });
    }
}

std::int32_t VBGetVideoInfo(const QTMovie& movie, VBVideoInfo& info) {
    // The caller fills in `size` beforehand; on a mismatch the structure is left untouched.
    if (info.size != static_cast<std::int32_t>(sizeof(VBVideoInfo))) {
        return kMovieParamError;
    }
    if (movie.OpenResult() != 0) {
        return movie.OpenResult();
    }
    // Kept across the reset, so the same structure can be passed again.
    const std::int32_t size = info.size;
    info = VBVideoInfo{};
    info.size = size;
    if (const auto& qt = movie.QuickTime()) {
        if (qt->video) {
            info.compressionType = qt->video->compressionType;
            info.compressorName = QString::fromStdString(qt->video->compressorName);
            info.width = qt->video->width;
            info.height = qt->video->height;
            info.depth = qt->video->depth;
            // The resolution is 16.16 fixed point: 4,718,592 / 65,536 gives 72.
            info.horizontalDpi = qt->video->horizontalResolution / 65536.0;
            info.verticalDpi = qt->video->verticalResolution / 65536.0;
        }
        info.frameCount = qt->frameCount;
    } else if (const auto& mpeg = movie.Mpeg()) {
        info.compressionType = mpeg->compressionType;
        info.compressorName = QString::fromStdString(mpeg->compressorName);
        if (mpeg->video) {
            info.width = mpeg->video->width;
            info.height = mpeg->video->height;
        }
        info.depth = mpeg->depth;
        info.frameCount = mpeg->frameCount;
        // MPEG movies get a fixed 72, as no resolution is taken from the reader.
        info.horizontalDpi = 72.0;
        info.verticalDpi = 72.0;
    }
    return 0;
}

std::int32_t VBGetSoundInfo(const QTMovie& movie, VBSoundInfo& info) {
    if (info.size != static_cast<std::int32_t>(sizeof(VBSoundInfo))) {
        return kMovieParamError;
    }
    if (movie.OpenResult() != 0) {
        return movie.OpenResult();
    }
    const std::int32_t size = info.size;
    info = VBSoundInfo{};
    info.size = size;
    // A movie without sound is no error: the fields keep their defaults and the result is 0.
    if (const auto& qt = movie.QuickTime(); qt && qt->sound) {
        info.compressionType = qt->sound->compressionType;
        info.sampleRateHz = qt->sound->SampleRateHz();
        info.sampleSize = qt->sound->sampleSize;
        info.channels = qt->sound->channels;
    } else if (const auto& mpeg = movie.Mpeg(); mpeg && mpeg->audio) {
        info.compressionType = mpeg->compressionType;
        info.sampleRateHz = mpeg->audio->sampleRate;
        info.sampleSize = mpeg->audio->bitsPerSample;
        info.channels = mpeg->audio->channels;
    }
    return 0;
}

std::int32_t VBPrerollMovie(QTMovie& movie, std::int64_t time, double /*rate*/) {
    // The engine needs no warning of the rate; the next play sets it.
    if (movie.OpenResult() != 0) {
        // A file that did not open gives its own error; an engine that fails gives the general
        // one.
        return movie.OpenResult();
    }
    return movie.Preroll(time) ? 0 : kMovieOpenFailed;
}

std::uint64_t VBGetMovieDataSize(const QTMovie& movie, std::int64_t start, std::int64_t duration) {
    if (movie.OpenResult() != 0 || duration <= 0) {
        return 0;
    }
    const std::uint64_t total = movie.QuickTime() ? movie.QuickTime()->movieDataSize
                                : movie.Mpeg()    ? movie.Mpeg()->dataSize
                                                  : 0;
    const std::int64_t length = movie.Duration();
    // Without a length no share can be worked out, so the whole size is given.
    if (length <= 0) {
        return total;
    }
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, length);
    // A start before 0 shortens the range: start -100 with duration 200 covers 0 to 100.
    const std::int64_t to = std::clamp<std::int64_t>(start + std::min(duration, length), 0, length);
    // The full range returns the exact total, untouched by rounding.
    if (from == 0 && to == length) {
        return total;
    }
    // The data is taken as spread evenly over time. In a movie of length 6000 with 1,000,000
    // bytes, start 1500 and duration 3000 cover half, giving 500,000.
    const long double share = static_cast<long double>(to - from) / length;
    return static_cast<std::uint64_t>(share * static_cast<long double>(total));
}

} // namespace kv::media
