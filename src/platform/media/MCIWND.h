#pragma once

#include "platform/media/MciMedia.h"
#include "platform/media/MciStrings.h"
#include "platform/media/PlayEnd.h"
#include "platform/media/PlaybackEngine.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

namespace kv::media {

// The MCI window control: one device for one file, driven by command texts.
//
// "Open" followed by a file-name assignment opens that file (assigning the name first and
// then sending "Open" works too). "Close", "set time format milliseconds|frames|samples|
// bytes" and every "status ..." and "info ..." query are answered from the readers: "status
// length", "position", "start position", "mode", "time format", "ready", "media present",
// "current track", "number of tracks", "output"; wave audio "samplespersec", "alignment",
// "bitspersample", "bytespersec", "channels", "format tag"; the sequencer "tempo"; digital
// video "frame rate"; "info product", "info file", "info output".
//
// "Play", "Play fullscreen", "Pause", "resume", "Stop", "Seek to start", "seek to end",
// "seek to n", "setaudio stream to n" and "status palette handle" go to a PlaybackEngine,
// made by the engine factory when the first of them arrives. Without a factory (or when it
// makes no engine) they fail with kDeviceNotReady and change nothing; a wave or MIDI file
// fails them with kWaveOutputsUnsuitable or kSeqNoMidiPresent when no such output opens. When a
// factory could play, "Stop" and "Pause" before anything played succeed without an engine, and a
// seek in a sound only moves the position the engine will start from. Words are case-insensitive.
//
// Every command and every file-name assignment sets Error() and ErrorText(): 0 and "" on
// success. ReturnString() is the reply of the last command ("" when it has none). A command
// the engine cannot carry out fails with the engine's error and its words in ErrorText().
//
// The control keeps its engine: the next file is loaded into it when a command first needs
// it, "Close" only unloads it, and an engine for another type of file replaces it.
//
// Each play (from the device starting to play until it ends) ends exactly once, with
// playFinished: at the media's end, on "Stop", on "Close" or a new file, on an engine error
// and, when the engine never reports its end, by the watchdog (the play's remaining length
// plus 5 seconds, counted only while it plays). An engine error is signalled with
// EngineError first, then playFinished(Error), then the mode "stopped"; every other end
// signals playFinished before the mode it leads to.
class MCIWND final : public QWidget {
    Q_OBJECT
public:
    explicit MCIWND(QWidget* parent = nullptr);
    ~MCIWND() override;

    QByteArray FileName() const { return fileName_; }
    void SetFileName(const QByteArray& path);

    // Assigning a command text carries it out at once.
    QString Command() const { return command_; }
    void SetCommand(const QString& command);
    QString ReturnString() const { return reply_; }

    QString Mode() const { return MciModeWord(mode_); }
    MciMode ModeValue() const { return mode_; }

    // In the current time format; 0 without a device.
    std::int64_t Length() const;
    std::int64_t Start() const;
    std::int64_t End() const { return Start() + Length(); }
    std::int64_t Position() const;
    // Seeks, as "seek to " & position does.
    void SetPosition(std::int64_t position);
    MciTimeFormat TimeFormat() const { return timeFormat_; }

    int Volume() const { return volume_; }
    void SetVolume(int volume);

    int Error() const { return error_; }
    QString ErrorText() const { return errorText_; }

    // 1 while a device is open, 0 otherwise: the output device index is this number minus 1.
    int DeviceID() const { return media_ ? 1 : 0; }
    // The open file's facts, or null.
    const MciMedia* Media() const { return media_ ? &*media_ : nullptr; }

    void SetEngineFactory(PlaybackEngineFactory factory) { factory_ = std::move(factory); }
    // With `headless` the discarding sink is the wave and MIDI output on purpose (the tests'
    // setting and --headless-media); without it only the outputs that open here count, and a
    // sound fails to play when there is none.
    void SetHeadlessMedia(bool headless) { headless_ = headless; }
    bool HasEngine() const { return engine_ != nullptr; }

    // The plays of the open device: whether one runs, how many ended and why the last did.
    const PlayEndWatch& PlayWatch() const { return playWatch_; }
    // Runs a local event loop until the running play ends (at once when none runs) and gives
    // the reason; nothing when `limitMs` passed first.
    std::optional<PlayEndReason> WaitForPlayFinished(std::optional<int> limitMs = {}) const {
        return WaitForPlayEnd(playWatch_, limitMs);
    }
    // The video frame on show (what the control paints); null without one.
    QImage Frame() const;

signals:
    void ModeChange(const QString& mode);
    void PositionChange(std::int64_t position);
    // The engine failed while a file was loaded: an error value of the control (as Error())
    // and the text ErrorText() would give for it, with the engine's words.
    void EngineError(int error, const QString& text);
    void playFinished(kv::media::PlayEndReason reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Execute(const QString& command);
    void OpenFile(const QByteArray& path);
    void CloseDevice();
    void ExecuteOpen(const QStringList& words);
    void ExecuteSet(const QStringList& words);
    void ExecuteStatus(const QStringList& words);
    void ExecuteInfo(const QStringList& words);
    void ExecutePlayback(const QStringList& words);
    void SeekTo(std::int64_t position);
    bool EnsureEngine();
    // The engine for the open file's type, made when missing; false (failed) when none is.
    bool MakeEngine();
    void OnEngineStarted();
    // True when the engine holds the open file.
    bool EngineLoaded() const;
    PlaybackRequest Request() const;
    void OnEngineMode(MciMode mode);
    void OnEngineFailed(const EngineFailure& failure);
    void OnWatchdog();
    void FailWith(const EngineFailure& failure);
    std::int64_t RemainingMilliseconds() const;
    QString OutputDescription() const;
    MciTimeFormat NativeFormat() const;
    void SetMode(MciMode mode);
    void Fail(int error, const QString& detail = QString());
    void Succeed(const QString& reply = QString());

    QByteArray fileName_;
    QString command_;
    QString reply_;
    QByteArray openPath_;
    bool openPending_ = false;
    std::optional<MciMedia> media_;
    MciMode mode_ = MciMode::NotReady;
    MciTimeFormat timeFormat_ = MciTimeFormat::Milliseconds;
    std::int64_t position_ = 0; // in the device's native format
    int volume_ = 1000;
    int error_ = mcierr::kNone;
    QString errorText_;
    bool headless_ = false;
    PlaybackEngineFactory factory_;
    std::unique_ptr<PlaybackEngine> engine_;
    QByteArray engineFile_;    // the file loaded into the engine; empty for none
    bool loadOnStart_ = false; // a video's frame waits for the engine that is starting
    PlayEndWatch playWatch_;
};

} // namespace kv::media
