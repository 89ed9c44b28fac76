#include "platform/media/SynthPlaybackEngine.h"

#include "platform/formats/core/ByteSource.h"
#include "platform/media/EngineDisposal.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/SoundOutputs.h"

#include <QFile>
#include <algorithm>
#include <fluidsynth.h>
#include <mutex>
#include <utility>

namespace kv::media {

namespace {

constexpr double kSampleRate = 44100.0;
// The paced loop wakes this often; each turn renders what the elapsed time asks for.
constexpr int kRenderIntervalMs = 20;
constexpr std::int64_t kBlockFrames = 1024;
// A sequence larger than this is not handed to the synthesizer.
constexpr std::uint64_t kLargestSequence = 64ull << 20;
// The synthesizer's gain at full volume.
constexpr float kFullGain = 0.4f;
// A player that is done this many ticks or more before the last event stopped short.
constexpr std::uint64_t kEarlyEndTicks = 2;

// The synthesizer's last error message, whichever engine it came from.
std::mutex synthErrorLock;
QString synthError;

void KeepSynthError(int level, const char* message, void*) {
    const std::lock_guard guard(synthErrorLock);
    synthError = QString::fromUtf8(message).trimmed();
    if (level == FLUID_PANIC) {
        qWarning("The synthesizer: %s", message);
    }
}

void CaptureSynthErrors() {
    fluid_set_log_function(FLUID_PANIC, KeepSynthError, nullptr);
    fluid_set_log_function(FLUID_ERR, KeepSynthError, nullptr);
}

QString TakeSynthError() {
    const std::lock_guard guard(synthErrorLock);
    return std::exchange(synthError, QString());
}

} // namespace

SynthPlaybackEngine::SynthPlaybackEngine(PlaybackEvents events) : events_(std::move(events)) {
    timer_.setInterval(kRenderIntervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SynthPlaybackEngine::Tick);
}

std::unique_ptr<SynthPlaybackEngine>
SynthPlaybackEngine::Start(const PlaybackRequest& request, PlaybackEvents events, bool headless) {
    std::unique_ptr<SynthPlaybackEngine> engine(new SynthPlaybackEngine(std::move(events)));
    if (!engine->StartSynth(headless, request.volume)) {
        return nullptr;
    }
    return engine;
}

bool SynthPlaybackEngine::Load(const PlaybackRequest& request) {
    DropPlayer();
    loaded_ = false;
    failure_ = {};
    sequence_.clear();
    const auto source = formats::FileSource::Open(request.path.toStdString());
    if (!source) {
        failure_ = {mcierr::kFileNotFound, QString()};
        return false;
    }
    formats::MidiReadResult read = formats::ReadMidiFile(*source);
    if (!read.ok() || read.file.smfSize == 0) {
        failure_ = {mcierr::kInvalidFile, QStringLiteral("no MIDI sequence could be read")};
        return false;
    }
    // The player takes a bare sequence: an RMI file gives the one inside its data chunk.
    auto sequence = source->ReadBlock(read.file.smfOffset, read.file.smfSize, kLargestSequence);
    if (!sequence) {
        failure_ = {mcierr::kInvalidFile, QStringLiteral("the sequence could not be read")};
        return false;
    }
    midi_ = std::move(read.file);
    sequence_ = std::move(*sequence);
    positionMs_ = std::clamp<std::int64_t>(request.startMilliseconds, 0,
                                           static_cast<std::int64_t>(midi_.durationMs));
    SetVolume(request.volume);
    loaded_ = true;
    return true;
}

void SynthPlaybackEngine::Unload() {
    DropPlayer();
    loaded_ = false;
    sequence_.clear();
    failure_ = {mcierr::kDeviceNotReady, QString()};
}

void SynthPlaybackEngine::DropPlayer() {
    timer_.stop();
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_all_sounds_off(synth_, -1);
    }
    pendingSeekTick_ = -1;
}

bool SynthPlaybackEngine::StartSynth(bool headless, int volume) {
    const QString soundFont = DefaultSoundFontPath();
    if (soundFont.isEmpty()) {
        return false;
    }
    // Without the discarding sink the sequence plays through the driver that opens here, or
    // not at all.
    const QByteArray driver = headless ? QByteArray() : MidiOutputDriver();
    if (!headless && driver.isEmpty()) {
        return false;
    }
    settings_ = new_fluid_settings();
    if (!settings_) {
        return false;
    }
    CountEngineMade();
    CaptureSynthErrors();
    if (fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate) != FLUID_OK) {
        qWarning("The synthesizer refused the sample rate %g", kSampleRate);
        return false;
    }
    synth_ = new_fluid_synth(settings_);
    if (!synth_ ||
        fluid_synth_sfload(synth_, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
        return false;
    }
    SetVolume(volume);
    if (!headless) {
        if (fluid_settings_setstr(settings_, "audio.driver", driver.constData()) != FLUID_OK) {
            qWarning("The synthesizer refused the audio driver %s", driver.constData());
            return false;
        }
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (!driver_) {
            return false;
        }
    }
    return true;
}

SynthPlaybackEngine::~SynthPlaybackEngine() {
    timer_.stop();
    if (!settings_) {
        return;
    }
    // The audio driver waits for its thread when it closes: that is done off this thread.
    DisposeOnWorker([settings = settings_, synth = synth_, player = player_, driver = driver_] {
        if (driver) {
            delete_fluid_audio_driver(driver);
        }
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
        if (synth) {
            delete_fluid_synth(synth);
        }
        delete_fluid_settings(settings);
        CountEngineDestroyed();
    });
}

std::uint64_t SynthPlaybackEngine::TickAt(const formats::MidiFile& midi,
                                          std::uint64_t milliseconds) {
    // The last tick that the sequence reaches by that time: time grows with the tick, so a
    // halving search through the reader's own timing finds it in a few dozen steps.
    const std::uint64_t target = milliseconds * 1000;
    std::uint64_t low = 0;
    std::uint64_t high = midi.totalTicks;
    while (low < high) {
        const std::uint64_t middle = low + (high - low + 1) / 2;
        if (midi.TicksToMicroseconds(middle) <= target) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

bool SynthPlaybackEngine::Play(bool) {
    if (player_) {
        return true;
    }
    if (!loaded_) {
        return false;
    }
    if (positionMs_ >= static_cast<std::int64_t>(midi_.durationMs)) {
        // A sequence played at its end starts again from the start.
        positionMs_ = 0;
    }
    TakeSynthError();
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, sequence_.data(), sequence_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        if (player_) {
            delete_fluid_player(player_);
            player_ = nullptr;
        }
        const QString said = TakeSynthError();
        failure_ = {mcierr::kInvalidFile,
                    said.isEmpty() ? QStringLiteral("the synthesizer refused the sequence") : said};
        return false;
    }
    const std::uint64_t tick = TickAt(midi_, static_cast<std::uint64_t>(positionMs_));
    pendingSeekTick_ = tick > 0 ? static_cast<std::int64_t>(tick) : -1;
    renderedFrames_ = 0;
    clock_.start();
    timer_.start();
    if (events_.modeChanged) {
        events_.modeChanged(MciMode::Playing);
    }
    return true;
}

void SynthPlaybackEngine::Render(std::int64_t frames) {
    scratch_.resize(static_cast<std::size_t>(kBlockFrames) * 2);
    while (frames > 0) {
        const int block = static_cast<int>(std::min(frames, kBlockFrames));
        if (fluid_synth_write_float(synth_, block, scratch_.data(), 0, 2, scratch_.data(), 1, 2) !=
            FLUID_OK) {
            // The clock goes on all the same: the play still ends in its real time.
            qWarning("The synthesizer could not render %d frames", block);
        }
        frames -= block;
        renderedFrames_ += block;
    }
}

void SynthPlaybackEngine::Tick() {
    if (!player_) {
        timer_.stop();
        return;
    }
    if (!driver_) {
        const std::int64_t due =
            clock_.nsecsElapsed() * static_cast<std::int64_t>(kSampleRate) / 1'000'000'000;
        Render(due - renderedFrames_);
    }
    // The player reads its file on its first turn; only then can it seek.
    if (pendingSeekTick_ >= 0 && fluid_player_get_total_ticks(player_) > 0 &&
        fluid_player_seek(player_, static_cast<int>(pendingSeekTick_)) == FLUID_OK) {
        // The player moves on its next turn; until then its tick is the old one.
        pendingSeekTick_ = -1;
        return;
    }
    // The player keeps running for a while after the last event; the sequence ends with its
    // last tick.
    const int tick = fluid_player_get_current_tick(player_);
    const bool done = fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    if (done && pendingSeekTick_ < 0 && tick >= 0 &&
        static_cast<std::uint64_t>(tick) + kEarlyEndTicks < midi_.totalTicks) {
        // The player gave up before the sequence's last event: it could not read the rest.
        const QString said = TakeSynthError();
        positionMs_ = CurrentMilliseconds();
        DropPlayer();
        failure_ = {mcierr::kInvalidFile,
                    said.isEmpty() ? QStringLiteral("the synthesizer stopped at tick %1 of %2")
                                         .arg(tick)
                                         .arg(midi_.totalTicks)
                                   : said};
        if (events_.failed) {
            events_.failed(failure_);
        }
        return;
    }
    if (done || (pendingSeekTick_ < 0 && tick >= 0 &&
                 static_cast<std::uint64_t>(tick) >= midi_.totalTicks)) {
        Finish();
        return;
    }
    if (pendingSeekTick_ < 0) {
        positionMs_ = CurrentMilliseconds();
        if (events_.positionChanged) {
            events_.positionChanged(positionMs_);
        }
    }
}

std::int64_t SynthPlaybackEngine::CurrentMilliseconds() const {
    const int tick = player_ ? fluid_player_get_current_tick(player_) : -1;
    if (tick < 0) {
        return positionMs_;
    }
    return std::min(static_cast<std::int64_t>(midi_.TicksToMicroseconds(tick) / 1000),
                    static_cast<std::int64_t>(midi_.durationMs));
}

std::int64_t SynthPlaybackEngine::PositionMilliseconds() const {
    return player_ && pendingSeekTick_ < 0 ? CurrentMilliseconds() : positionMs_;
}

void SynthPlaybackEngine::Halt(MciMode mode) {
    if (player_) {
        if (pendingSeekTick_ < 0) {
            positionMs_ = CurrentMilliseconds();
        }
        timer_.stop();
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
        pendingSeekTick_ = -1;
        fluid_synth_all_sounds_off(synth_, -1);
    }
    if (events_.modeChanged) {
        events_.modeChanged(mode);
    }
}

void SynthPlaybackEngine::Finish() {
    Halt(MciMode::Stopped);
    positionMs_ = static_cast<std::int64_t>(midi_.durationMs);
    if (events_.positionChanged) {
        events_.positionChanged(positionMs_);
    }
}

bool SynthPlaybackEngine::Pause() {
    Halt(MciMode::Paused);
    return true;
}

bool SynthPlaybackEngine::Stop() {
    Halt(MciMode::Stopped);
    return true;
}

bool SynthPlaybackEngine::Seek(std::int64_t milliseconds) {
    positionMs_ =
        std::clamp<std::int64_t>(milliseconds, 0, static_cast<std::int64_t>(midi_.durationMs));
    if (player_) {
        const std::uint64_t tick = TickAt(midi_, static_cast<std::uint64_t>(positionMs_));
        if (pendingSeekTick_ >= 0 ||
            fluid_player_seek(player_, static_cast<int>(tick)) != FLUID_OK) {
            pendingSeekTick_ = static_cast<std::int64_t>(tick);
        }
        fluid_synth_all_sounds_off(synth_, -1);
    }
    return true;
}

bool SynthPlaybackEngine::SetAudioStream(int) {
    return false;
}

void SynthPlaybackEngine::SetVolume(int volume) {
    fluid_synth_set_gain(synth_,
                         kFullGain * static_cast<float>(std::clamp(volume, 0, 1000)) / 1000.0f);
}

} // namespace kv::media
