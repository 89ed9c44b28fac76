#include "platform/media/MpvPlaybackEngine.h"

#include "platform/media/EngineDisposal.h"
#include "platform/media/EngineOptions.h"
#include "platform/media/SoftwareRender.h"
#include "platform/media/WaveOutVolume.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace kv::media {

namespace {

// Loading a file never keeps the control waiting longer than this.
constexpr int kLoadLimitMs = 10'000;
// While a file loads, the engine's frames are drawn at least this often.
constexpr double kLoadTurnSeconds = 0.002;
// Position events while playing sound come no closer than this in media time.
constexpr std::int64_t kSoundPositionStepMs = 40;

// The video of "Play fullscreen": the control's frames on the whole screen. A key or a click
// ends the full-screen play, as it did on the device.
class FullScreenVideo final : public QWidget {
public:
    FullScreenVideo(std::function<QImage()> frame, std::function<void()> stop)
        : frame_(std::move(frame)), stop_(std::move(stop)) {
        setObjectName(QStringLiteral("MciFullScreen"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::BlankCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        const QImage frame = frame_();
        if (frame.isNull()) {
            return;
        }
        // Scaled to the screen, keeping the video's proportions.
        const QSize size = frame.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.drawImage(target, frame);
    }
    void keyPressEvent(QKeyEvent*) override { stop_(); }
    void mousePressEvent(QMouseEvent*) override { stop_(); }

private:
    std::function<QImage()> frame_;
    std::function<void()> stop_;
};

int AudioStreamCount(const MciMedia& media) {
    const formats::AviFile* avi = media.Avi();
    if (!avi) {
        return media.Wave() ? 1 : 0;
    }
    return static_cast<int>(std::count_if(avi->streams.begin(), avi->streams.end(),
                                          [](const auto& stream) { return stream.IsAudio(); }));
}

// The palettes handed out by "status palette handle", by handle.
struct PaletteTable {
    std::mutex lock;
    std::map<std::uintptr_t, std::vector<QRgb>> palettes;
    std::uintptr_t next = 1;
};

PaletteTable& Palettes() {
    static PaletteTable table;
    return table;
}

// The colour table stored after the bitmap header of a palette video: blue, green, red and a
// spare byte per entry.
std::vector<QRgb> StoredPalette(const formats::AviStream& stream) {
    const formats::BitmapInfoHeader& header = stream.video;
    if (header.bitCount == 0 || header.bitCount > 8 || header.size < 40) {
        return {};
    }
    const std::size_t entries = header.clrUsed > 0 && header.clrUsed <= 256
                                    ? header.clrUsed
                                    : std::size_t{1} << header.bitCount;
    std::vector<QRgb> colours;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = header.size + 4 * i;
        if (at + 4 > stream.format.size()) {
            break;
        }
        colours.push_back(qRgb(stream.format[at + 2], stream.format[at + 1], stream.format[at]));
    }
    return colours;
}

} // namespace

std::optional<std::vector<QRgb>> VideoPaletteEntries(std::uintptr_t handle) {
    PaletteTable& table = Palettes();
    const std::lock_guard guard(table.lock);
    const auto found = table.palettes.find(handle);
    if (found == table.palettes.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The engine the start-up worker makes, handed to the engine object on its own thread.
struct MpvPlaybackEngine::StartState {
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false; // the engine object went before its start ended
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
};

namespace {

void DestroyEngine(mpv_handle* mpv, mpv_render_context* render) {
    if (render) {
        // The render context goes before the engine it draws for.
        mpv_render_context_free(render);
    }
    if (mpv) {
        mpv_terminate_destroy(mpv);
        CountEngineDestroyed();
    }
}

// Opens the library (on its first use) and makes an engine with no file; the slow part of a
// start, run off the user-interface thread. Nothing is left when it fails.
void MakeEngine(const QByteArray& output, mpv_handle*& mpv, mpv_render_context*& render) {
    mpv = mpv_create();
    if (!mpv) {
        return;
    }
    CountEngineMade();
    // One engine serves sound and video files alike: each load chooses its tracks.
    const EngineOption options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"hr-seek", "yes"},
        {"hr-seek-demuxer-offset", "1.5"},
        {"pause", "yes"},
        {"hwdec", "no"},
        {"sid", "no"},
        {"audio-display", "no"},
        {"vo", "libmpv"},
        {"ao", output.constData()},
        {"audio-fallback-to-null", "no"},
        {"ao-null-buffer", "0.05"},
        {"audio-buffer", "0.05"},
    };
    bool made = SetEngineOptions(mpv, options) && mpv_initialize(mpv) >= 0;
    if (made) {
        // The engine's own words for what went wrong with a file.
        mpv_request_log_messages(mpv, "error");
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&render, mpv, params) < 0) {
            render = nullptr;
            made = false;
        }
    }
    // The end of a play and the position come only through these.
    made = made && mpv_observe_property(mpv, 0, "dwidth", MPV_FORMAT_INT64) >= 0 &&
           mpv_observe_property(mpv, 0, "dheight", MPV_FORMAT_INT64) >= 0 &&
           mpv_observe_property(mpv, 0, "eof-reached", MPV_FORMAT_FLAG) >= 0 &&
           mpv_observe_property(mpv, 0, "time-pos", MPV_FORMAT_DOUBLE) >= 0;
    if (!made) {
        DestroyEngine(mpv, render);
        mpv = nullptr;
        render = nullptr;
    }
}

} // namespace

MpvPlaybackEngine::MpvPlaybackEngine(PlaybackEvents events) : events_(std::move(events)) {}

std::unique_ptr<MpvPlaybackEngine> MpvPlaybackEngine::Start(const PlaybackRequest& request,
                                                            PlaybackEvents events, bool headless) {
    // The engine parses numbers with the C locale; Qt may have changed it.
    std::setlocale(LC_NUMERIC, "C");
    std::unique_ptr<MpvPlaybackEngine> engine(new MpvPlaybackEngine(std::move(events)));
    const EngineAudio audio = EngineAudioFor(headless);
    engine->sound_ = audio.sound;
    engine->controlVolume_ = std::clamp(request.volume, 0, 1000);
    auto state = std::make_shared<StartState>();
    engine->start_ = state;
    StartOnWorker([state, output = audio.output, target = engine.get()] {
        mpv_handle* mpv = nullptr;
        mpv_render_context* render = nullptr;
        MakeEngine(output, mpv, render);
        const std::lock_guard guard(state->lock);
        state->done = true;
        if (state->abandoned) {
            DisposeOnWorker([mpv, render] { DestroyEngine(mpv, render); });
            return;
        }
        state->mpv = mpv;
        state->render = render;
        state->ready.notify_all();
        // The engine object cannot go while the lock is held: its destructor takes it first.
        QMetaObject::invokeMethod(
            target, [target] { target->FinishStart(); }, Qt::QueuedConnection);
    });
    return engine;
}

bool MpvPlaybackEngine::Starting() const {
    return !startFinished_;
}

bool MpvPlaybackEngine::EnsureStarted() {
    if (!startFinished_) {
        {
            std::unique_lock guard(start_->lock);
            start_->ready.wait(guard, [this] { return start_->done; });
        }
        FinishStart();
    }
    return mpv_ != nullptr;
}

void MpvPlaybackEngine::FinishStart() {
    if (startFinished_) {
        return;
    }
    {
        const std::lock_guard guard(start_->lock);
        if (!start_->done) {
            return;
        }
        mpv_ = std::exchange(start_->mpv, nullptr);
        render_ = std::exchange(start_->render, nullptr);
    }
    startFinished_ = true;
    if (mpv_) {
        mpv_render_context_set_update_callback(
            render_,
            [](void* context) {
                auto* self = static_cast<MpvPlaybackEngine*>(context);
                if (!self->renderPending_.exchange(true)) {
                    QMetaObject::invokeMethod(
                        self, [self] { self->RenderFrame(false); }, Qt::QueuedConnection);
                }
            },
            this);
        mpv_set_wakeup_callback(
            mpv_,
            [](void* context) {
                auto* self = static_cast<MpvPlaybackEngine*>(context);
                if (!self->drainPending_.exchange(true)) {
                    QMetaObject::invokeMethod(self, &MpvPlaybackEngine::DrainEvents,
                                              Qt::QueuedConnection);
                }
            },
            this);
        // What the engine said before the callbacks were there.
        if (!drainPending_.exchange(true)) {
            QMetaObject::invokeMethod(this, &MpvPlaybackEngine::DrainEvents, Qt::QueuedConnection);
        }
    }
    if (events_.started) {
        events_.started();
    }
}

void MpvPlaybackEngine::Halt() {
    if (playing_) {
        playing_ = false;
        SetFlag("pause", true);
    }
    CloseFullScreen();
    lastReportedMs_ = -1;
}

void MpvPlaybackEngine::ForgetPalette() {
    if (paletteHandle_ != 0) {
        PaletteTable& table = Palettes();
        const std::lock_guard guard(table.lock);
        table.palettes.erase(paletteHandle_);
        paletteHandle_ = 0;
    }
}

bool MpvPlaybackEngine::Load(const PlaybackRequest& request) {
    if (!EnsureStarted()) {
        failed_ = true;
        failure_ = {mcierr::kDeviceNotReady, QStringLiteral("no playback engine could be started")};
        return false;
    }
    Halt();
    ForgetPalette();
    failure_ = {};
    loaded_ = false;
    failed_ = true; // until this file is loaded
    MciMedia::OpenResult opened = MciMedia::Open(request.path);
    if (!opened.media || opened.media->Type() == MciDeviceType::Sequencer) {
        failure_ = {opened.media ? mcierr::kUnsupportedFunction : opened.error,
                    QString::fromStdString(opened.reason)};
        return false;
    }
    media_ = std::move(opened.media);
    path_ = request.path;
    struct stat st {};
    loadedSize_ = ::stat(path_.constData(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    video_ = media_->Type() == MciDeviceType::DigitalVideo && media_->VideoStream() != nullptr;
    if (!sound_ && !video_) {
        failure_ = {mcierr::kWaveOutputsUnsuitable, QString()};
        return false;
    }
    frame_ = QImage();
    frameSize_ = QSize();
    if (video_) {
        const formats::AviStream* stream = media_->VideoStream();
        frameSize_ = QSize(std::max(1, std::abs(stream->video.width)),
                           std::max(1, std::abs(stream->video.height)));
        if (std::vector<QRgb> palette = StoredPalette(*stream); !palette.empty()) {
            PaletteTable& table = Palettes();
            const std::lock_guard guard(table.lock);
            paletteHandle_ = table.next++;
            table.palettes.emplace(paletteHandle_, std::move(palette));
        }
    }
    if (waveListener_ == 0 && !video_) {
        // A wave file plays through the wave output and follows its volume.
        waveListener_ = AddWaveVolumeListener([this] { SetVolume(controlVolume_); });
    } else if (waveListener_ != 0 && video_) {
        RemoveWaveVolumeListener(waveListener_);
        waveListener_ = 0;
    }
    controlVolume_ = std::clamp(request.volume, 0, 1000);
    const QByteArray start = request.startMilliseconds > 0
                                 ? QByteArray::number(request.startMilliseconds / 1000.0, 'f', 3)
                                 : QByteArray("none");
    const QByteArray volume = QByteArray::number(EngineVolume(), 'f', 3);
    // Queued, not waited for: the engine may first wait for the old file's last frame to be
    // drawn, which the loop below does.
    if (!CommandAsync({"set", "vid", video_ ? "auto" : "no"}) ||
        // Without an output the picture keeps its own time.
        !CommandAsync({"set", "aid", sound_ ? "auto" : "no"}) ||
        !CommandAsync({"set", "start", start.constData()}) ||
        !CommandAsync({"set", "volume", volume.constData()})) {
        failure_ = {mcierr::kDeviceNotReady,
                    QStringLiteral("the engine refused the file's settings")};
        return false;
    }
    lastLogError_.clear();
    atEnd_ = false;
    seeking_ = true;
    awaitingStart_ = true;
    firstFrameDue_ = true;
    if (!CommandAsync({"loadfile", request.path.constData(), "replace"})) {
        failure_ = {mcierr::kDeviceNotReady, QStringLiteral("the engine refused to load the file")};
        return false;
    }
    failed_ = false;
    // The file is loaded (or refused) before the control goes on, so that a damaged file
    // fails its first command instead of playing nothing.
    const QDeadlineTimer deadline(kLoadLimitMs);
    while (!loaded_ && !failed_ && !deadline.hasExpired()) {
        const double seconds = static_cast<double>(deadline.remainingTime()) / 1000.0;
        HandleEvent(*mpv_wait_event(mpv_, std::clamp(seconds, 0.001, kLoadTurnSeconds)));
        // The engine waits for the frame it hands over to be drawn before it goes on.
        if (renderPending_) {
            RenderFrame(false);
        }
    }
    if (!loaded_ && !failed_) {
        failed_ = true;
        failure_ = {mcierr::kDeviceNotReady,
                    QStringLiteral("the engine did not load the file in time")};
    }
    // Events that came after the load was seen are read on the next turn of the loop.
    if (!drainPending_.exchange(true)) {
        QMetaObject::invokeMethod(this, &MpvPlaybackEngine::DrainEvents, Qt::QueuedConnection);
    }
    return loaded_ && !failed_;
}

void MpvPlaybackEngine::Unload() {
    Halt();
    ForgetPalette();
    // The engine lets go of the file and idles until the next one.
    awaitingStart_ = true;
    CommandAsync({"stop"});
    loaded_ = false;
    failed_ = true;
    failure_ = {mcierr::kDeviceNotReady, QString()};
    media_.reset();
    frame_ = QImage();
}

void MpvPlaybackEngine::Failed(int error, const QString& reason) {
    const bool hadFile = loaded_;
    failed_ = true;
    loaded_ = false;
    failure_ = {error, lastLogError_.isEmpty() ? reason : lastLogError_};
    if (hadFile) {
        playing_ = false;
        CloseFullScreen();
        if (events_.failed) {
            events_.failed(failure_);
        }
    }
}

MpvPlaybackEngine::~MpvPlaybackEngine() {
    if (waveListener_ != 0) {
        RemoveWaveVolumeListener(waveListener_);
    }
    CloseFullScreen();
    ForgetPalette();
    if (!startFinished_) {
        const std::lock_guard guard(start_->lock);
        if (!start_->done) {
            // The worker closes the engine it is still making.
            start_->abandoned = true;
            return;
        }
        mpv_ = std::exchange(start_->mpv, nullptr);
        render_ = std::exchange(start_->render, nullptr);
    }
    if (!mpv_) {
        return;
    }
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    }
    // Closing the engine waits for its threads: that is done off the user-interface thread.
    DisposeOnWorker([mpv = mpv_, render = render_] { DestroyEngine(mpv, render); });
}

bool MpvPlaybackEngine::Command(std::initializer_list<const char*> words) {
    if (!mpv_) {
        return false;
    }
    std::vector<const char*> args(words);
    args.push_back(nullptr);
    return mpv_command(mpv_, args.data()) >= 0;
}

bool MpvPlaybackEngine::CommandAsync(std::initializer_list<const char*> words) {
    if (!mpv_) {
        return false;
    }
    std::vector<const char*> args(words);
    args.push_back(nullptr);
    return mpv_command_async(mpv_, 0, args.data()) >= 0;
}

bool MpvPlaybackEngine::SetFlag(const char* name, bool value) {
    // Queued: a video engine may be waiting for its frame to be drawn on this thread.
    return CommandAsync({"set", name, value ? "yes" : "no"});
}

void MpvPlaybackEngine::DrainEvents() {
    drainPending_ = false;
    while (mpv_) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE) {
            return;
        }
        HandleEvent(*event);
    }
}

void MpvPlaybackEngine::HandleEvent(const mpv_event& event) {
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
        seeking_ = false;
        if (firstFrameDue_ && loaded_ && !awaitingStart_) {
            // The file's first frame stands in the engine now; what came before was the last
            // file's.
            firstFrameDue_ = false;
            if (video_) {
                RenderFrame(true);
            }
        }
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<const mpv_event_log_message*>(event.data);
        if (message && message->text) {
            lastLogError_ = QString::fromUtf8(message->text).trimmed();
        }
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (!awaitingStart_ && end && end->reason == MPV_END_FILE_REASON_ERROR) {
            Failed(mcierr::kInvalidFile, QString::fromUtf8(mpv_error_string(end->error)));
        }
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        Failed(mcierr::kDeviceNotReady, QStringLiteral("the playback engine shut down"));
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        if (awaitingStart_) {
            break; // the file that went
        }
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        const std::string_view name = property->name;
        if (name == "eof-reached" && property->format == MPV_FORMAT_FLAG) {
            atEnd_ = *static_cast<const int*>(property->data) != 0;
            if (atEnd_ && playing_) {
                if (CutWhilePlaying()) {
                    lastLogError_.clear();
                    Failed(mcierr::kInvalidFile,
                           QStringLiteral("the file became shorter while it played"));
                } else {
                    Finish();
                }
            }
        } else if (name == "time-pos" && property->format == MPV_FORMAT_DOUBLE) {
            // Reported only while playing: a halted device keeps the position it was given.
            const std::int64_t ms =
                std::llround(*static_cast<const double*>(property->data) * 1000.0);
            const bool due = video_ || lastReportedMs_ < 0 ||
                             std::abs(ms - lastReportedMs_) >= kSoundPositionStepMs;
            if (playing_ && !atEnd_ && !seeking_ && due && events_.positionChanged) {
                lastReportedMs_ = ms;
                events_.positionChanged(
                    std::clamp<std::int64_t>(ms, media_->Start(MciTimeFormat::Milliseconds),
                                             media_->Start(MciTimeFormat::Milliseconds) +
                                                 media_->Length(MciTimeFormat::Milliseconds)));
            }
        } else if ((name == "dwidth" || name == "dheight") &&
                   property->format == MPV_FORMAT_INT64) {
            const auto value = static_cast<int>(*static_cast<const std::int64_t*>(property->data));
            if (value > 0) {
                (name == "dwidth" ? frameSize_.rwidth() : frameSize_.rheight()) = value;
            }
        }
        break;
    }
    default:
        break;
    }
}

bool MpvPlaybackEngine::CutWhilePlaying() const {
    struct stat st {};
    if (loadedSize_ < 0 || ::stat(path_.constData(), &st) != 0) {
        return false;
    }
    return static_cast<std::int64_t>(st.st_size) < loadedSize_;
}

void MpvPlaybackEngine::Finish() {
    // The end of a play: the position stands on the end, then the device reports "stopped".
    playing_ = false;
    lastReportedMs_ = -1;
    SetFlag("pause", true);
    CloseFullScreen();
    if (events_.positionChanged) {
        events_.positionChanged(media_->Start(MciTimeFormat::Milliseconds) +
                                media_->Length(MciTimeFormat::Milliseconds));
    }
    if (events_.modeChanged) {
        events_.modeChanged(MciMode::Stopped);
    }
}

void MpvPlaybackEngine::RenderFrame(bool redraw) {
    renderPending_ = false;
    if (!render_) {
        return;
    }
    if ((mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) == 0 && !redraw) {
        return;
    }
    if (!loaded_ || !video_ || firstFrameDue_) {
        // A frame of the file that went: the engine waits for it to be taken, not shown.
        DiscardSoftwareFrame(render_);
        return;
    }
    if (frame_.size() != frameSize_) {
        frame_ = QImage(frameSize_, QImage::Format_RGBX8888);
    }
    if (RenderSoftwareFrame(render_, frame_.width(), frame_.height(),
                            static_cast<std::size_t>(frame_.bytesPerLine()), frame_.bits()) < 0) {
        return;
    }
    if (events_.frameShown) {
        events_.frameShown();
    }
    if (fullScreen_) {
        fullScreen_->update();
    }
    emit FrameShown();
}

bool MpvPlaybackEngine::Play(bool fullScreen) {
    if (failed_) {
        return false;
    }
    if (atEnd_) {
        // A device played at its end starts again from the start.
        CommandAsync({"seek", "0", "absolute+exact"});
        atEnd_ = false;
        seeking_ = true;
    }
    if (!SetFlag("pause", false)) {
        return false;
    }
    if (fullScreen && video_ && !fullScreen_) {
        fullScreen_ = new FullScreenVideo([this] { return frame_; }, [this] { Stop(); });
        fullScreen_->setAttribute(Qt::WA_DeleteOnClose);
        fullScreen_->showFullScreen();
    }
    if (!playing_) {
        playing_ = true;
        lastReportedMs_ = -1;
        if (events_.modeChanged) {
            events_.modeChanged(MciMode::Playing);
        }
    }
    return true;
}

bool MpvPlaybackEngine::Pause() {
    if (failed_ || !SetFlag("pause", true)) {
        return false;
    }
    playing_ = false;
    if (events_.modeChanged) {
        events_.modeChanged(MciMode::Paused);
    }
    return true;
}

bool MpvPlaybackEngine::Stop() {
    if (failed_ || !SetFlag("pause", true)) {
        return false;
    }
    playing_ = false;
    CloseFullScreen();
    if (events_.modeChanged) {
        events_.modeChanged(MciMode::Stopped);
    }
    return true;
}

bool MpvPlaybackEngine::Seek(std::int64_t milliseconds) {
    if (failed_) {
        return false;
    }
    double seconds = static_cast<double>(milliseconds) / 1000.0;
    if (const formats::AviStream* stream = media_->VideoStream();
        video_ && stream->info.rate > 0 && stream->info.scale > 0) {
        // Frame-accurate: the exact time of the frame the control's position names.
        const std::int64_t frame =
            media_->Convert(milliseconds, MciTimeFormat::Milliseconds, MciTimeFormat::Frames);
        seconds = static_cast<double>(frame) * stream->info.scale / stream->info.rate;
    }
    const QByteArray target = QByteArray::number(seconds, 'f', 6);
    if (!CommandAsync({"seek", target.constData(), "absolute+exact"})) {
        return false;
    }
    atEnd_ = false;
    seeking_ = true; // the times before the seek lands are no longer the position
    lastReportedMs_ = -1;
    return true;
}

bool MpvPlaybackEngine::SetAudioStream(int stream) {
    if (failed_ || !mpv_ || !sound_ || stream < 1 || stream > AudioStreamCount(*media_)) {
        return false;
    }
    std::int64_t id = stream;
    return mpv_set_property(mpv_, "aid", MPV_FORMAT_INT64, &id) >= 0;
}

int MpvPlaybackEngine::CurrentAudioStream() const {
    std::int64_t id = 0;
    if (!mpv_ || mpv_get_property(mpv_, "aid", MPV_FORMAT_INT64, &id) < 0) {
        return 0;
    }
    return static_cast<int>(id);
}

double MpvPlaybackEngine::EngineVolume() const {
    return controlVolume_ / 10.0 * (video_ ? 1.0 : WaveOutLevel());
}

void MpvPlaybackEngine::SetVolume(int volume) {
    controlVolume_ = std::clamp(volume, 0, 1000);
    if (!mpv_) {
        return; // the load gives the engine its volume
    }
    QueueEngineProperty(mpv_, "volume", QByteArray::number(EngineVolume(), 'f', 6));
}

int MpvPlaybackEngine::Volume() const {
    double value = 0;
    if (!mpv_ || mpv_get_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &value) < 0) {
        return 0;
    }
    return static_cast<int>(std::lround(value * 10.0));
}

std::optional<std::uintptr_t> MpvPlaybackEngine::PaletteHandle() const {
    if (paletteHandle_ == 0) {
        return std::nullopt;
    }
    return paletteHandle_;
}

QWidget* MpvPlaybackEngine::FullScreenWindow() const {
    return fullScreen_.data();
}

void MpvPlaybackEngine::CloseFullScreen() {
    if (fullScreen_) {
        fullScreen_->close();
        fullScreen_ = nullptr;
    }
}

} // namespace kv::media
