#pragma once

#include "platform/media/MciMedia.h"
#include "platform/media/PlaybackEngine.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <vector>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;
class QWidget;

namespace kv::media {

// The colours of the palette that a "status palette handle" reply names, while the engine that
// gave it lives; nothing for any other number.
std::optional<std::vector<QRgb>> VideoPaletteEntries(std::uintptr_t handle);

// Plays wave audio and AVI video for the MCI window control through the movie engine. Video
// is drawn by the engine's software renderer into an image at the video's own size, which the
// control paints (and which a copy to the clipboard takes); nothing needs a display. Engine
// events arrive on the engine's threads and are handled as queued calls on this object's
// thread. With `headless` the sound goes to a sink that discards it in real time; otherwise to
// the wave output that opens here, and when none does a video plays its picture without sound
// and a wave file does not start.
class MpvPlaybackEngine final : public QObject, public PlaybackEngine {
    Q_OBJECT
public:
    // Starts the engine with no file. The library is opened and the engine made on a worker
    // thread, so the window never waits for them; `started` is called on this object's thread
    // when it is ready (or could not start). A command that needs it before then waits for it.
    // Its library closes on a worker thread when it goes.
    static std::unique_ptr<MpvPlaybackEngine> Start(const PlaybackRequest& request,
                                                    PlaybackEvents events, bool headless);
    ~MpvPlaybackEngine() override;

    bool Starting() const override;

    bool CanLoad(MciDeviceType type) const override { return type != MciDeviceType::Sequencer; }
    // Loads the file into the running engine and waits until it is loaded (never longer than
    // a few seconds); false with the engine's reason when it cannot be read or is refused.
    bool Load(const PlaybackRequest& request) override;
    void Unload() override;
    EngineFailure Failure() const override { return failure_; }

    bool Play(bool fullScreen) override;
    bool Pause() override;
    bool Stop() override;
    bool Seek(std::int64_t milliseconds) override;
    // Streams count from 1 among the file's audio streams.
    bool SetAudioStream(int stream) override;
    void SetVolume(int volume) override;
    std::optional<std::uintptr_t> PaletteHandle() const override;
    QImage Frame() const override { return frame_; }

    // The audio stream the engine plays (1 for the first), 0 for none.
    int CurrentAudioStream() const;
    // The engine's output volume on the control's scale, 0 to 1000.
    int Volume() const;
    // The full-screen window of "Play fullscreen" while it is shown, else null.
    QWidget* FullScreenWindow() const;
    bool Playing() const { return playing_; }

signals:
    // A new frame is in Frame().
    void FrameShown();

private:
    struct StartState;
    explicit MpvPlaybackEngine(PlaybackEvents events);
    // Waits for the worker's start when it is still running; false when the engine could not
    // start.
    bool EnsureStarted();
    // Takes the engine the worker made and connects its callbacks; once.
    void FinishStart();
    void Halt();
    void ForgetPalette();
    void Failed(int error, const QString& reason);
    void DrainEvents();
    void HandleEvent(const mpv_event& event);
    // Draws the engine's frame when it has a new one, or the one it has with `redraw`.
    void RenderFrame(bool redraw);
    void Finish();
    void CloseFullScreen();
    bool Command(std::initializer_list<const char*> words);
    bool CommandAsync(std::initializer_list<const char*> words);
    bool SetFlag(const char* name, bool value);
    // The engine's volume (0 to 100): the control's volume, for a wave file at the level of
    // the wave output.
    double EngineVolume() const;

    // True when the file on disk is shorter than when it was loaded: an end the engine reached
    // early is then the file cut under it, not the end of the media.
    bool CutWhilePlaying() const;

    std::optional<MciMedia> media_;
    QByteArray path_;              // the loaded file
    std::int64_t loadedSize_ = -1; // its size when it was loaded
    PlaybackEvents events_;
    EngineFailure failure_;
    QString lastLogError_; // the engine's last error message
    bool awaitingStart_ = false;
    bool firstFrameDue_ = false; // until the loaded file's first frame stands in the engine //
                                 // events before the next file starts are the previous file's
    std::shared_ptr<StartState> start_;
    bool startFinished_ = false;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> drainPending_{false};
    std::atomic<bool> renderPending_{false};
    bool video_ = false;
    bool sound_ = true; // false when no output opens: a video plays its picture alone
    int controlVolume_ = 1000;
    int waveListener_ = 0;
    bool loaded_ = false;
    bool failed_ = false;
    bool playing_ = false;
    bool atEnd_ = false;
    bool seeking_ = true; // until the engine shows where it stands

    std::int64_t lastReportedMs_ = -1;
    std::uintptr_t paletteHandle_ = 0; // 0 for video without a palette
    QImage frame_;
    QSize frameSize_;
    QPointer<QWidget> fullScreen_;
};

} // namespace kv::media
