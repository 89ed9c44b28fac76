/*
 * Answers MCI command strings for one media file at a time and plays it through an engine made
 * when first needed. Execute picks a method by the command's verb, and the outcome goes through
 * Succeed or Fail, which store the reply and the error. The open file and the engine are separate:
 * lengths, time formats and the seeks of a sound not yet played need no engine, and EnsureEngine
 * brings the two together. The engine reports back through callbacks that update the position, the
 * mode and the watch that tells when a play ends.
 */
#include "platform/media/MCIWND.h"

#include "platform/media/OutputDevices.h"

#include <QFile>
#include <QPainter>
#include <algorithm>

namespace kv::media {

namespace {

QString ProductName(MciDeviceType type) {
    switch (type) {
    case MciDeviceType::WaveAudio:
        return QStringLiteral("Wave audio device");
    case MciDeviceType::Sequencer:
        return QStringLiteral("MIDI sequencer");
    case MciDeviceType::DigitalVideo:
        return QStringLiteral("Digital video device");
    }
    return QString();
}

// The words after `from`, joined as the status and info items are written.
QString ItemOf(const QStringList& words, qsizetype from = 1) {
    // "status time format" gives "time format"; a verb on its own gives an empty string, which the
    // callers report as a missing parameter.
    return words.mid(from).join(u' ');
}

QString FailureText(int error, const QString& detail) {
    QString text = MciErrorText(error);
    if (!detail.isEmpty()) {
        text += QStringLiteral(" (") + detail + u')';
    }
    return text;
}

} // namespace

MCIWND::MCIWND(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AVIplyr"));
    connect(&playWatch_, &PlayEndWatch::Finished, this, &MCIWND::playFinished);
    connect(&playWatch_, &PlayEndWatch::WatchdogExpired, this, &MCIWND::OnWatchdog);
}

MCIWND::~MCIWND() {
    // Whoever waits for the play hears of its end before the control goes.
    playWatch_.End(PlayEndReason::Closed);
}

// Stores the name, and opens the file if an "open" command is waiting for one. An empty name
// leaves that command waiting; any other uses it up, whether or not the file opens.
void MCIWND::SetFileName(const QByteArray& path) {
    fileName_ = path;
    if (!openPending_ || path.isEmpty()) {
        return;
    }
    openPending_ = false;
    // The file is open already, so it keeps its position, time format and engine.
    if (media_ && openPath_ == path) {
        Succeed();
        return;
    }
    OpenFile(path);
}

void MCIWND::SetCommand(const QString& command) {
    command_ = command;
    Execute(command);
}

// Each path from here ends in Succeed or Fail, so the stored error belongs to this command. The
// verb alone decides the method; the method checks the remaining words.
void MCIWND::Execute(const QString& command) {
    reply_.clear();
    const QStringList words = MciWords(command);
    if (words.isEmpty()) {
        Fail(mcierr::kMissingCommandString);
        return;
    }
    const QString& verb = words.front();
    if (verb == u"open") {
        ExecuteOpen(words);
    } else if (verb == u"close") {
        if (words.size() > 1) {
            Fail(mcierr::kUnrecognizedKeyword);
        } else if (!media_) {
            // With no file open, "close" fails but still withdraws an "open" that waits for its
            // name.
            openPending_ = false;
            Fail(mcierr::kInvalidDeviceId);
        } else {
            CloseDevice();
            Succeed();
        }
    } else if (verb == u"set") {
        ExecuteSet(words);
    } else if (verb == u"status") {
        ExecuteStatus(words);
    } else if (verb == u"info") {
        ExecuteInfo(words);
    } else if (verb == u"play" || verb == u"pause" || verb == u"resume" || verb == u"stop" ||
               verb == u"seek" || verb == u"setaudio") {
        ExecutePlayback(words);
    } else {
        Fail(mcierr::kUnrecognizedCommand);
    }
}

void MCIWND::ExecuteOpen(const QStringList& words) {
    if (words.size() > 1) {
        Fail(mcierr::kUnrecognizedKeyword);
        return;
    }
    // The callers send "Open" before they name the file: the next name assigned is opened.
    openPending_ = true;
    // With no name yet the command succeeds and SetFileName does the opening later. With a name
    // the flag stays set, so a different name assigned afterwards is opened too.
    if (fileName_.isEmpty() || (media_ && openPath_ == fileName_)) {
        Succeed();
        return;
    }
    OpenFile(fileName_);
}

// The old file is closed before the new one is tried, so a failure leaves the device closed.
// `path` must not refer to `openPath_`, which CloseDevice empties before the path is used.
void MCIWND::OpenFile(const QByteArray& path) {
    CloseDevice();
    MciMedia::OpenResult opened = MciMedia::Open(path);
    if (!opened.media) {
        Fail(opened.error, QString::fromStdString(opened.reason));
        return;
    }
    media_ = std::move(opened.media);
    openPath_ = path;
    timeFormat_ = MciTimeFormat::Milliseconds;
    position_ = media_->Start(NativeFormat());
    // Recorded before the mode changes: a ModeChange handler may read the result or send a command
    // of its own, whose result would otherwise be overwritten.
    Succeed();
    SetMode(MciMode::Stopped);
}

// Ends the play while the file is still there, then unloads the file but keeps the engine for a
// later one. The mode changes last, so that a ModeChange handler finds the control already
// cleared. It also runs with no file open, as OpenFile needs.
void MCIWND::CloseDevice() {
    playWatch_.End(PlayEndReason::Closed);
    loadOnStart_ = false;
    if (engine_ && !engineFile_.isEmpty()) {
        engine_->Unload();
    }
    engineFile_.clear();
    media_.reset();
    openPath_.clear();
    position_ = 0;
    timeFormat_ = MciTimeFormat::Milliseconds;
    SetMode(MciMode::NotReady);
}

// Takes "set time format" and one more word. "set time format" alone lacks a parameter, and a
// fifth word is an unrecognized keyword. Nothing is converted here, because `position_` is stored
// in the file's native unit, not in this format.
void MCIWND::ExecuteSet(const QStringList& words) {
    if (!media_) {
        Fail(mcierr::kInvalidDeviceId);
        return;
    }
    if (words.size() < 3 || words[1] != u"time" || words[2] != u"format") {
        Fail(words.size() < 2 ? mcierr::kMissingParameter : mcierr::kUnrecognizedKeyword);
        return;
    }
    if (words.size() != 4) {
        Fail(words.size() < 4 ? mcierr::kMissingParameter : mcierr::kUnrecognizedKeyword);
        return;
    }
    const std::optional<MciTimeFormat> format = ParseMciTimeFormat(words[3]);
    if (!format || !media_->Uses(*format)) {
        Fail(mcierr::kBadTimeFormat);
        return;
    }
    timeFormat_ = *format;
    Succeed();
}

void MCIWND::ExecuteStatus(const QStringList& words) {
    if (!media_) {
        Fail(mcierr::kInvalidDeviceId);
        return;
    }
    const QString item = ItemOf(words);
    if (item.isEmpty()) {
        Fail(mcierr::kMissingParameter);
    } else if (item == u"length") {
        Succeed(QString::number(Length()));
    } else if (item == u"position") {
        Succeed(QString::number(Position()));
    } else if (item == u"start position" || item == u"start") {
        Succeed(QString::number(Start()));
    } else if (item == u"mode") {
        Succeed(Mode());
    } else if (item == u"time format") {
        Succeed(MciTimeFormatWord(timeFormat_));
    } else if (item == u"ready" || item == u"media present") {
        // A device without a file was refused above, so the answer is a constant.
        Succeed(QStringLiteral("true"));
    } else if (item == u"current track") {
        Succeed(QStringLiteral("1"));
    } else if (item == u"output") {
        Succeed(OutputDescription());
    } else if (item == u"palette handle") {
        // Handled with the playback verbs because it needs the engine, which the other items here
        // do without.
        ExecutePlayback(words);
    } else {
        int error = mcierr::kNone;
        // What is not listed above is left to the media object, which answers or sets `error`.
        const QString answer = media_->StatusItem(item, error);
        if (error != mcierr::kNone) {
            Fail(error);
        } else {
            Succeed(answer);
        }
    }
}

void MCIWND::ExecuteInfo(const QStringList& words) {
    if (!media_) {
        Fail(mcierr::kInvalidDeviceId);
        return;
    }
    const QString item = ItemOf(words);
    if (item.isEmpty()) {
        Fail(mcierr::kMissingParameter);
    } else if (item == u"product") {
        Succeed(ProductName(media_->Type()));
    } else if (item == u"file") {
        Succeed(QFile::decodeName(openPath_));
    } else if (item == u"output") {
        Succeed(OutputDescription());
    } else {
        Fail(mcierr::kUnrecognizedKeyword);
    }
}

QString MCIWND::OutputDescription() const {
    if (media_ && media_->Type() == MciDeviceType::Sequencer) {
        const auto caps = MidiOutGetDevCaps(DeviceID() - 1, headless_);
        return caps ? caps->productName : QString();
    }
    // A video comes here too, since its sound goes to a wave output.
    const auto caps = waveOutGetDevCaps(DeviceID() - 1, headless_);
    return caps ? caps->productName : QString();
}

// The words are checked before the engine is asked for, so a malformed command does not start one.
// Where EnsureEngine returns false it has already recorded the failure, and the method just
// returns.
void MCIWND::ExecutePlayback(const QStringList& words) {
    if (!media_) {
        Fail(mcierr::kInvalidDeviceId);
        return;
    }
    const QString& verb = words.front();
    const bool video = media_->Type() == MciDeviceType::DigitalVideo;
    if (verb == u"status") {
        // "status palette handle": the palette lives in the engine that draws the video.
        if (!video) {
            Fail(mcierr::kUnsupportedFunction);
        } else if (EnsureEngine()) {
            const std::optional<std::uintptr_t> palette = engine_->PaletteHandle();
            Succeed(QString::number(palette.value_or(0)));
        }
        return;
    }
    if (verb == u"play" || verb == u"resume") {
        // "play fullscreen" is the one longer form taken: "resume fullscreen" is an unrecognized
        // keyword, and "play fullscreen" on a sound is an unsupported function.
        const bool fullScreen = words.size() == 2 && words[1] == u"fullscreen" && verb == u"play";
        if (words.size() > 1 && !fullScreen) {
            Fail(mcierr::kUnrecognizedKeyword);
            return;
        }
        if (fullScreen && !video) {
            Fail(mcierr::kUnsupportedFunction);
            return;
        }
        if (!EnsureEngine()) {
            return;
        }
        if (engine_->Play(fullScreen)) {
            Succeed();
        } else {
            FailWith(engine_->Failure());
        }
        return;
    }
    if (verb == u"pause" || verb == u"stop") {
        if (words.size() > 1) {
            Fail(mcierr::kUnrecognizedKeyword);
            return;
        }
        if (!EngineLoaded()) {
            // Nothing has played: there is nothing to halt, if anything could play at all.
            if (factory_ || engine_) {
                Succeed();
            } else {
                Fail(mcierr::kDeviceNotReady);
            }
            return;
        }
        if (verb == u"stop") {
            // The play ends here, not at the "stopped" the engine reports for it.
            playWatch_.End(PlayEndReason::Stopped);
        }
        if (verb == u"pause" ? engine_->Pause() : engine_->Stop()) {
            Succeed();
        } else {
            FailWith(engine_->Failure());
        }
        return;
    }
    if (verb == u"seek") {
        if (words.size() < 3 || words[1] != u"to") {
            Fail(words.size() < 2 ? mcierr::kMissingParameter : mcierr::kUnrecognizedKeyword);
            return;
        }
        if (words.size() > 3) {
            Fail(mcierr::kUnrecognizedKeyword);
            return;
        }
        // The target is in the time format in use, like the numbers that "status" reports.
        std::int64_t target = 0;
        if (words[2] == u"start") {
            target = Start();
        } else if (words[2] == u"end") {
            target = End();
        } else if (const auto number = ParseMciNumber(words[2])) {
            target = *number;
        } else {
            Fail(mcierr::kNoInteger);
            return;
        }
        SeekTo(target);
        return;
    }
    // setaudio stream to n
    if (words.size() != 4 || words[1] != u"stream" || words[2] != u"to") {
        Fail(words.size() < 4 ? mcierr::kMissingParameter : mcierr::kUnrecognizedKeyword);
        return;
    }
    const auto stream = ParseMciNumber(words[3]);
    if (!stream) {
        Fail(mcierr::kNoInteger);
        return;
    }
    if (!video) {
        Fail(mcierr::kUnsupportedFunction);
        return;
    }
    if (!EnsureEngine()) {
        return;
    }
    // The cap keeps a huge number from wrapping in the cast to int: 4294967297 would become stream
    // 1, but is passed on as 65536.
    if (engine_->SetAudioStream(static_cast<int>(std::min<std::int64_t>(*stream, 1 << 16)))) {
        Succeed();
    } else {
        const EngineFailure failure = engine_->Failure();
        // If the engine gives no error code, the stream number is reported as out of range.
        Fail(failure.error != mcierr::kNone ? failure.error : mcierr::kOutOfRange, failure.text);
    }
}

void MCIWND::SetPosition(std::int64_t position) {
    reply_.clear();
    if (!media_) {
        Fail(mcierr::kInvalidDeviceId);
        return;
    }
    SeekTo(position);
}

void MCIWND::SeekTo(std::int64_t position) {
    // Both ends are valid targets; the comparison is in the time format in use.
    if (position < Start() || position > End()) {
        Fail(mcierr::kOutOfRange);
        return;
    }
    // A sound that has not played only moves its position, which the engine starts from
    // when it is made; a video seek shows the frame, so it needs the engine at once, or as
    // soon as an engine that is still starting is ready (the window does not wait for it).
    bool lazy = !EngineLoaded() && (factory_ || engine_);
    if (lazy && media_->Type() == MciDeviceType::DigitalVideo) {
        if (!MakeEngine()) {
            return;
        }
        lazy = engine_->Starting();
        // Tells OnEngineStarted to load the file once the engine is ready; the load then starts
        // from the `position_` set below.
        loadOnStart_ = lazy;
    }
    if (!lazy && !EnsureEngine()) {
        return;
    }
    const std::int64_t ms = media_->Convert(position, timeFormat_, MciTimeFormat::Milliseconds);
    if (!lazy && !engine_->Seek(ms)) {
        FailWith(engine_->Failure());
        return;
    }
    // Set after the engine has taken the seek, so a refused one leaves the old position. The watch
    // is rearmed later because RemainingMilliseconds reads this value.
    position_ = media_->Convert(position, timeFormat_, NativeFormat());
    Succeed();
    playWatch_.Rearm(RemainingMilliseconds());
    emit PositionChange(Position());
}

// Needs an open file, as `media_` is used unchecked. The volume and position set while no engine
// was loaded reach the engine through this request.
PlaybackRequest MCIWND::Request() const {
    PlaybackRequest request;
    request.path = openPath_;
    request.type = media_->Type();
    request.surface = const_cast<MCIWND*>(this);
    request.volume = volume_;
    request.startMilliseconds =
        media_->Convert(position_, NativeFormat(), MciTimeFormat::Milliseconds);
    return request;
}

// True if the engine holds the file that is open now. `engineFile_` is empty after a close, a
// failed load or a playback error, which makes the next EnsureEngine load the file again.
bool MCIWND::EngineLoaded() const {
    return engine_ && !engineFile_.isEmpty() && engineFile_ == openPath_;
}

// Gives true with the open file loaded, or false with the failure recorded. The caller must have
// checked that a file is open.
bool MCIWND::EnsureEngine() {
    loadOnStart_ = false;
    if (EngineLoaded()) {
        return true;
    }
    // Sound needs an output that opens; a video without one plays its picture alone.
    if (media_->Type() == MciDeviceType::WaveAudio && waveOutGetNumDevs(headless_) == 0) {
        Fail(mcierr::kWaveOutputsUnsuitable);
        return false;
    }
    if (media_->Type() == MciDeviceType::Sequencer && midiOutGetNumDevs(headless_) == 0) {
        Fail(mcierr::kSeqNoMidiPresent);
        return false;
    }
    if (!MakeEngine()) {
        return false;
    }
    // Cleared before the load, so that a failed one is not taken for a loaded file.
    engineFile_.clear();
    if (!engine_->Load(Request())) {
        FailWith(engine_->Failure());
        return false;
    }
    engineFile_ = openPath_;
    return true;
}

// Keeps an engine that can load this type of file, or has the factory make one. It loads nothing
// itself: SeekTo calls it alone to learn whether a video's engine is still starting.
bool MCIWND::MakeEngine() {
    const PlaybackRequest request = Request();
    if (engine_ && !engine_->CanLoad(request.type)) {
        // An engine for another type of file: it goes (its library closes off this thread).
        engine_.reset();
    }
    if (!engine_ && factory_) {
        PlaybackEvents events;
        events.modeChanged = [this](MciMode mode) { OnEngineMode(mode); };
        events.positionChanged = [this](std::int64_t ms) {
            // The engine outlives the file it played, so a report can arrive when nothing is open.
            if (!media_) {
                return;
            }
            position_ = media_->Convert(ms, MciTimeFormat::Milliseconds, NativeFormat());
            emit PositionChange(Position());
        };
        events.frameShown = [this] { update(); };
        events.failed = [this](const EngineFailure& failure) { OnEngineFailed(failure); };
        events.started = [this] { OnEngineStarted(); };
        engine_ = factory_(request, std::move(events));
        if (!engine_) {
            Fail(mcierr::kDeviceNotReady, QStringLiteral("no playback engine could be started"));
            return false;
        }
    }
    if (!engine_) {
        Fail(mcierr::kDeviceNotReady);
        return false;
    }
    return true;
}

void MCIWND::OnEngineStarted() {
    // The frame of the position a seek asked for while the engine was starting.
    if (loadOnStart_ && media_ && EnsureEngine()) {
        update();
    }
}

void MCIWND::FailWith(const EngineFailure& failure) {
    Fail(failure.error != mcierr::kNone ? failure.error : mcierr::kDeviceNotReady, failure.text);
}

// The time left to play, not below 0, or -1 with no file open. Both positions are turned into
// milliseconds before the subtraction, as the time format may count frames or samples.
std::int64_t MCIWND::RemainingMilliseconds() const {
    if (!media_) {
        return -1;
    }
    const auto ms = [&](std::int64_t position) {
        return media_->Convert(position, timeFormat_, MciTimeFormat::Milliseconds);
    };
    return std::max<std::int64_t>(0, ms(End()) - ms(Position()));
}

// Sets the watch before ModeChange is sent. A sound of 3000 ms played from 1000 is watched for
// 2000 ms; played from 3000, its end, it is watched for the full 3000, where the time left would
// be 0.
void MCIWND::OnEngineMode(MciMode mode) {
    switch (mode) {
    case MciMode::Playing:
        // Played at its end, a device starts again from the start.
        playWatch_.Begin(media_ && Position() >= End() ? media_->Length(MciTimeFormat::Milliseconds)
                                                       : RemainingMilliseconds());
        break;
    case MciMode::Paused:
        playWatch_.Hold();
        break;
    case MciMode::Stopped:
        // A stop the engine reports on its own is the end of the play.
        playWatch_.End(PlayEndReason::End);
        break;
    default:
        break;
    }
    SetMode(mode);
}

void MCIWND::OnEngineFailed(const EngineFailure& failure) {
    const int error = failure.error != mcierr::kNone ? failure.error : mcierr::kDeviceNotReady;
    // The engine keeps nothing it can play: the file is loaded again when next needed.
    engineFile_.clear();
    // This failure answers no command, so it goes out as a signal and leaves the stored command
    // result alone. It is sent before the play is ended, so listeners have the reason first.
    emit EngineError(error, FailureText(error, failure.text));
    playWatch_.End(PlayEndReason::Error);
    if (media_) {
        SetMode(MciMode::Stopped);
    }
}

void MCIWND::OnWatchdog() {
    // The play has ended already; the engine is halted where it stands.
    if (engine_ && !engineFile_.isEmpty()) {
        engine_->Stop();
    }
    if (media_) {
        SetMode(MciMode::Stopped);
    }
}

QImage MCIWND::Frame() const {
    // An engine kept from an earlier file gives no picture here until the open file is loaded.
    return EngineLoaded() ? engine_->Frame() : QImage();
}

void MCIWND::paintEvent(QPaintEvent*) {
    const QImage frame = Frame();
    if (frame.isNull()) {
        return;
    }
    // The frame fills the control, as the device stretched its video to the window.
    QPainter painter(this);
    painter.drawImage(rect(), frame);
}

std::int64_t MCIWND::Length() const {
    return media_ ? media_->Length(timeFormat_) : 0;
}

std::int64_t MCIWND::Start() const {
    return media_ ? media_->Start(timeFormat_) : 0;
}

std::int64_t MCIWND::Position() const {
    // Converted at each reading, so a change of time format does not round the stored position.
    return media_ ? media_->Convert(position_, NativeFormat(), timeFormat_) : 0;
}

void MCIWND::SetVolume(int volume) {
    // Kept even with no engine, because Request passes it on with the next load.
    volume_ = std::clamp(volume, 0, 1000);
    if (engine_) {
        engine_->SetVolume(volume_);
    }
}

// The unit `position_` is stored in: samples for wave audio, frames for video, milliseconds
// otherwise. Code that sets or reads the position has to convert through it.
MciTimeFormat MCIWND::NativeFormat() const {
    if (!media_) {
        return MciTimeFormat::Milliseconds;
    }
    switch (media_->Type()) {
    case MciDeviceType::WaveAudio:
        return MciTimeFormat::Samples;
    case MciDeviceType::DigitalVideo:
        return MciTimeFormat::Frames;
    case MciDeviceType::Sequencer:
        break;
    }
    return MciTimeFormat::Milliseconds;
}

void MCIWND::SetMode(MciMode mode) {
    if (mode == mode_) {
        return;
    }
    // Stored before the signal, so a handler that asks for the mode gets the new one. A repeated
    // report has returned above and sends nothing.
    mode_ = mode;
    emit ModeChange(Mode());
}

// A failure leaves no reply behind, and a success clears the error, so the two are not set
// together.
void MCIWND::Fail(int error, const QString& detail) {
    reply_.clear();
    error_ = error;
    errorText_ = FailureText(error, detail);
}

void MCIWND::Succeed(const QString& reply) {
    reply_ = reply;
    error_ = mcierr::kNone;
    errorText_.clear();
}

} // namespace kv::media
