#pragma once

#include "platform/formats/mpeg/MpegReader.h"
#include "platform/formats/quicktime/QuickTimeReader.h"
#include "platform/media/PlayEnd.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;
class QEventLoop;

namespace kv::media {

// Open results of the movie control besides 0 and formats::kQtVrOpenError; also the error of
// a movie the engine could not start, load or go on with.
inline constexpr std::int32_t kMovieOpenFailed = -1;
// A library call given a record whose size field does not match the record.
inline constexpr std::int32_t kMovieParamError = -50;

// The movie control for QuickTime movies and MPEG files. Opening reads the file with the
// project's readers only; the movie engine starts on the first play, step, preroll or draw,
// and stays: the next movie is loaded into it. Times are in the movie's time scale. A
// QuickTime VR movie opens with kQtVrOpenError and is never played.
//
// A play runs from a rate above 0 until the movie's end (MovieEnded), an engine error
// (MovieError), the watchdog (the rest of the movie at its rate plus 5 seconds, counted only
// while it runs), a new file or the control's end; each ends once with playFinished, before
// the end or after the error it reports. A rate of 0 holds the play; setting the time to 0
// while it is held ends it as stopped (the players' stop), any other time re-arms the
// watchdog.
class QTMovie : public QWidget {
    Q_OBJECT
public:
    explicit QTMovie(QWidget* parent = nullptr);
    ~QTMovie() override;

    QByteArray FileName() const { return fileName_; }
    // Opens the movie; an empty name closes it.
    void SetFileName(const QByteArray& path);
    // 0, formats::kQtVrOpenError or kMovieOpenFailed (also when nothing is open).
    std::int32_t OpenResult() const { return openResult_; }

    std::int64_t TimeScale() const { return timeScale_; }
    std::int64_t Duration() const { return duration_; }
    std::int64_t CurrentTime() const { return currentTime_; }
    void SetCurrentTime(std::int64_t time);

    // 0 while stopped; setting a rate above 0 plays at that speed, 0 stops.
    double Rate() const { return rate_; }
    // False when the movie could not be played (Error() and ErrorText() say why).
    bool SetRate(double rate);
    double PreferredRate() const { return preferredRate_; }
    void SetPreferredRate(double rate);

    // One frame forward (steps > 0) or back (steps < 0), leaving the movie stopped.
    void FrameStep(int steps);

    // The movie scale: 0 silent to 256 full.
    int Volume() const { return volume_; }
    void SetVolume(int volume);

    // The volume the engine plays at, 0 to 100; nothing before the engine starts.
    std::optional<double> EngineVolume() const;

    QSize NaturalSize() const { return naturalSize_; }
    // With own size the control takes the movie's natural size when a movie opens.
    bool OwnSize() const { return ownSize_; }
    void SetOwnSize(bool ownSize);
    // Where the movie's picture stands inside the control, in pixels.
    int ViewOffsetX() const { return viewOffsetX_; }
    int ViewOffsetY() const { return viewOffsetY_; }
    void SetViewOffsets(int x, int y);
    // Kept for the players (they add the bit 8 on displays with more than 256 colours).
    int OptionFlags() const { return optionFlags_; }
    void SetOptionFlags(int flags) { optionFlags_ = flags; }

    // Audio to a sink that discards it in real time, on purpose; without it the sound goes to
    // the wave output that opens here, and with none the movie plays its picture alone.
    void SetHeadlessMedia(bool headless) { headless_ = headless; }
    bool HasEngine() const { return engine_ != nullptr; }
    // Why the last play, step or preroll could not be done: 0 and "" when it could.
    std::int32_t Error() const { return error_; }
    QString ErrorText() const { return errorText_; }

    const PlayEndWatch& PlayWatch() const { return playWatch_; }
    // Runs a local event loop until the running play ends (at once when none runs).
    std::optional<PlayEndReason> WaitForPlayFinished(std::optional<int> limitMs = {}) const {
        return WaitForPlayEnd(playWatch_, limitMs);
    }
    // The last frame the engine drew; null before the first.
    QImage CurrentFrame() const { return frame_; }

    // What the reader found; at most one of them is set.
    const std::optional<formats::QuickTimeInfo>& QuickTime() const { return quickTime_; }
    const std::optional<formats::MpegInfo>& Mpeg() const { return mpeg_; }

    // Starts the engine positioned at `time`, stopped; false when it cannot play the movie.
    bool Preroll(std::int64_t time);

signals:
    // The movie played to its end.
    void MovieEnded();
    // The engine could not go on with the movie: it has stopped (rate 0).
    void MovieError(std::int32_t error, const QString& text);
    void playFinished(kv::media::PlayEndReason reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool EnsureEngine();
    bool StartEngine();
    bool LoadIntoEngine();
    void UnloadEngine();
    void ShutDownEngine();
    void EngineFailed(const QString& reason);
    void Fail(const QString& text);
    std::int64_t RemainingMs() const;
    void DrainEvents();
    void HandleEvent(const mpv_event& event);
    void RenderFrame();
    bool WaitForEngine(const std::function<bool()>& done, int milliseconds);
    double Seconds(std::int64_t time) const;
    std::optional<double> EngineTime() const;
    std::int64_t ReaderFrameTime() const;
    std::int64_t MovieTime(double seconds) const;
    void ApplyVolume();

    QByteArray fileName_;
    std::int32_t openResult_ = kMovieOpenFailed;
    std::optional<formats::QuickTimeInfo> quickTime_;
    std::optional<formats::MpegInfo> mpeg_;
    std::int64_t timeScale_ = 0;
    std::int64_t duration_ = 0;
    std::int64_t currentTime_ = 0;
    double rate_ = 0.0;
    double preferredRate_ = 1.0;
    int volume_ = 256;
    QSize naturalSize_;
    bool ownSize_ = false;
    int viewOffsetX_ = 0;
    int viewOffsetY_ = 0;
    int optionFlags_ = 0;
    bool headless_ = false;

    std::int32_t error_ = 0;
    QString errorText_;
    QString lastLogError_;
    PlayEndWatch playWatch_;

    mpv_handle* engine_ = nullptr;
    QByteArray engineFile_;      // the movie loaded into the engine; empty for none
    bool awaitingStart_ = false; // events before the next file starts are the previous one's
    mpv_render_context* render_ = nullptr;
    bool engineFailed_ = false;
    bool drawRequested_ = false;
    bool loaded_ = false;
    bool seekPending_ = false;
    bool atEnd_ = false;
    std::optional<double> timePos_;
    double origin_ = 0.0; // engine seconds of the movie's time 0
    std::uint64_t restarts_ = 0;
    QImage frame_;
    QEventLoop* waitLoop_ = nullptr;
    std::function<bool()> waitDone_;
};

// The image description the movie library gives for the open movie.
struct VBVideoInfo {
    std::int32_t size = sizeof(VBVideoInfo); // set by the caller; checked by the call
    std::uint32_t compressionType = 0;       // four-character code, lowest byte first
    QString compressorName;
    int width = 0;
    int height = 0;
    int depth = 0;
    std::uint64_t frameCount = 0;
    double horizontalDpi = 0.0;
    double verticalDpi = 0.0;
};

// The sound description; a movie without sound leaves the rate at 0.
struct VBSoundInfo {
    std::int32_t size = sizeof(VBSoundInfo);
    std::uint32_t compressionType = 0;
    double sampleRateHz = 0.0;
    int sampleSize = 0; // bits
    int channels = 0;
};

// 0, the open result of a movie that has no video information (VR, failed), or
// kMovieParamError when the record's size field is wrong.
std::int32_t VBGetVideoInfo(const QTMovie& movie, VBVideoInfo& info);
std::int32_t VBGetSoundInfo(const QTMovie& movie, VBSoundInfo& info);
// Readies the movie at `time`, stopped, with the engine started.
std::int32_t VBPrerollMovie(QTMovie& movie, std::int64_t time, double rate);
// Bytes of the movie's data between `start` and `start + duration` (movie time), the whole
// data spread evenly over the movie's duration.
std::uint64_t VBGetMovieDataSize(const QTMovie& movie, std::int64_t start, std::int64_t duration);

} // namespace kv::media
