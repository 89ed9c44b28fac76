#pragma once

#include "platform/formats/midi/MidiReader.h"
#include "platform/media/PlaybackEngine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

namespace kv::media {

// Plays MID and RMI files for the MCI window control through the software synthesizer with
// the installed SoundFont. The sequence is handed to the synthesizer's player from memory
// (an RMI file's RIFF data chunk unwrapped) and played through the audio driver that opens
// here; without one the engine does not start. With `headless` no sound device is used on
// purpose: a timer of our own renders the samples that real time asks for and discards them,
// so a play still takes its real time and ends for real.
class SynthPlaybackEngine final : public QObject, public PlaybackEngine {
    Q_OBJECT
public:
    // Starts the synthesizer with no sequence; null when it cannot start. Each play is a new
    // player on the same synthesizer; the synthesizer closes on a worker thread when it goes.
    static std::unique_ptr<SynthPlaybackEngine> Start(const PlaybackRequest& request,
                                                      PlaybackEvents events, bool headless);
    ~SynthPlaybackEngine() override;

    bool CanLoad(MciDeviceType type) const override { return type == MciDeviceType::Sequencer; }
    // Reads the sequence of a MID or RMI file; false when it is no readable sequence.
    bool Load(const PlaybackRequest& request) override;
    void Unload() override;
    EngineFailure Failure() const override { return failure_; }

    bool Play(bool fullScreen) override;
    bool Pause() override;
    bool Stop() override;
    bool Seek(std::int64_t milliseconds) override;
    bool SetAudioStream(int stream) override;
    void SetVolume(int volume) override;
    std::optional<std::uintptr_t> PaletteHandle() const override { return std::nullopt; }

    // Where the sequence stands, in milliseconds of the file.
    std::int64_t PositionMilliseconds() const;
    // True when the samples are rendered by our own paced loop (headless) instead of a driver.
    bool Headless() const { return driver_ == nullptr; }
    bool Playing() const { return player_ != nullptr; }

    // The tick of the sequence at a time, through its tempo map.
    static std::uint64_t TickAt(const formats::MidiFile& midi, std::uint64_t milliseconds);

private:
    explicit SynthPlaybackEngine(PlaybackEvents events);
    // Lets go of the player without a mode report.
    void DropPlayer();
    bool StartSynth(bool headless, int volume);
    void Tick();
    void Render(std::int64_t frames);
    void Halt(MciMode mode);
    void Finish();
    std::int64_t CurrentMilliseconds() const;

    formats::MidiFile midi_;
    std::vector<std::uint8_t> sequence_;
    PlaybackEvents events_;
    EngineFailure failure_;
    bool loaded_ = false;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
    std::int64_t renderedFrames_ = 0;
    std::int64_t positionMs_ = 0;
    std::int64_t pendingSeekTick_ = -1;
    std::vector<float> scratch_;
};

} // namespace kv::media
