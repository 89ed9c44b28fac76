#include "GivenSoundOutputs.h"
#include "fixtures/RiffFixtures.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/EngineDisposal.h"
#include "platform/media/MCIWND.h"
#include "platform/media/MpvPlaybackEngine.h"
#include "platform/media/SynthPlaybackEngine.h"
#include "platform/media/WaveOutVolume.h"
#include "support/EventWait.h"
#include "support/TestDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kv::media {
namespace {

// Every wait on an engine ends on its event or after this, whatever the machine's load.
constexpr int kWaitLimitMs = 10'000;
// A play reports its end no later than this after the media's own end: a generous margin for a
// loaded machine, far short of a sequence or a sound that runs on past its last event.
constexpr qint64 kEndMarginMs = 1'500;

// Runs the event loop until `done` holds, checking whenever `signal` of `sender` fires; false
// when the limit passed first.
template <typename Sender, typename Signal>
bool WaitFor(const Sender* sender, Signal signal, const std::function<bool()>& done) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    limit.start(kWaitLimitMs);
    loop.exec();
    return done();
}

// Colour of frame n in the generated videos: red and blue count the frame, so the frame on
// show can be read back from its pixels.
constexpr int kColourStep = 12;
int FrameNumberOf(const QImage& frame) {
    if (frame.isNull()) {
        return -1;
    }
    const QColor colour = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return (colour.red() + kColourStep / 2) / kColourStep;
}

class MediaPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        UseEngines(true);
        QObject::connect(&control_, &MCIWND::ModeChange,
                         [this](const QString& mode) { modes_.push_back(mode); });
        QObject::connect(&control_, &MCIWND::PositionChange,
                         [this](std::int64_t position) { positions_.push_back(position); });
    }

    // The default engines, headless (the tests' setting) or playing through the outputs that
    // open here, wrapped so that the tests can read what the engine does.
    void UseEngines(bool headless) {
        InstallDefaultEngines(control_, headless);
        control_.SetEngineFactory([this, factory = DefaultEngineFactory(headless)](
                                      const PlaybackRequest& request, PlaybackEvents events) {
            auto engine = factory(request, std::move(events));
            mpv_ = dynamic_cast<MpvPlaybackEngine*>(engine.get());
            synth_ = dynamic_cast<SynthPlaybackEngine*>(engine.get());
            return engine;
        });
    }

    // Makes a file with ffmpeg from generated sources; the arguments are fixed per test.
    QByteArray Generate(const std::string& name, const QStringList& arguments) {
        const QByteArray path = QByteArray::fromStdString((dir_.path() / name).string());
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y", "-nostdin"} +
                                                   arguments +
                                                   QStringList{QFile::decodeName(path)});
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000)) << name;
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }
    // 20 frames at 10 per second, each of its own colour, with a sound track per frequency.
    QByteArray Video(const std::string& name, const QStringList& tones = {"440"},
                     const QString& size = "64x48", int green = 128) {
        QStringList arguments{"-f", "lavfi", "-i",
                              QStringLiteral("color=c=black:s=%1:r=10:d=2,format=rgb24,"
                                             "geq=r='N*%2':g=%3:b='255-N*%2'")
                                  .arg(size)
                                  .arg(kColourStep)
                                  .arg(green)};
        for (const QString& tone : tones) {
            arguments += {"-f", "lavfi", "-i", "sine=f=" + tone + ":d=2:r=22050"};
        }
        arguments += {"-map", "0:v"};
        for (int i = 0; i < tones.size(); ++i) {
            arguments += {"-map", QString::number(i + 1) + ":a"};
        }
        arguments += {"-c:v", "rawvideo", "-pix_fmt", "bgr24", "-c:a", "pcm_s16le", "-shortest"};
        return Generate(name, arguments);
    }
    QByteArray WriteBytes(const std::string& name, const test::Bytes& bytes) {
        return QByteArray::fromStdString(dir_.Write(name, bytes).string());
    }

    void Open(const QByteArray& path) {
        control_.SetCommand("Open");
        control_.SetFileName(path);
        ASSERT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
    }
    void Send(const QString& command) {
        control_.SetCommand(command);
        EXPECT_EQ(control_.Error(), 0)
            << command.toStdString() << ": " << control_.ErrorText().toStdString();
    }
    bool WaitForMode(const QString& mode) {
        return WaitFor(&control_, &MCIWND::ModeChange, [&] { return control_.Mode() == mode; });
    }
    bool WaitForFrame(int number) {
        if (!mpv_) {
            return false;
        }
        return WaitFor(mpv_, &MpvPlaybackEngine::FrameShown,
                       [&] { return FrameNumberOf(mpv_->Frame()) == number; });
    }
    // The media time from the control's position to its end.
    std::int64_t MillisecondsLeft() const {
        const auto inMilliseconds = [&](std::int64_t position) {
            return control_.Media()->Convert(position, control_.TimeFormat(),
                                             MciTimeFormat::Milliseconds);
        };
        return inMilliseconds(control_.End()) - inMilliseconds(control_.Position());
    }
    // Plays from where the control stands to the end and checks how the end is reported.
    void PlayToTheEnd() {
        modes_.clear();
        positions_.clear();
        Send("Play");
        // From the moment the engine plays; starting it is not part of the play's time.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(control_.Mode(), "playing");
        const std::int64_t remainingMs = MillisecondsLeft();
        ASSERT_TRUE(WaitForMode("stopped")) << "still " << control_.Mode().toStdString();
        // The play took its real time (a discarding sink still keeps the clock) and ended with
        // the media.
        const qint64 took = clock.elapsed();
        EXPECT_GE(took, remainingMs * 8 / 10);
        EXPECT_LE(took, remainingMs + kEndMarginMs);
        EXPECT_EQ(modes_, (std::vector<QString>{"playing", "stopped"}));
        EXPECT_EQ(control_.Position(), control_.End());
        ASSERT_FALSE(positions_.empty());
        EXPECT_EQ(positions_.back(), control_.End());
    }

    test::TestDir dir_;
    MCIWND control_;
    MpvPlaybackEngine* mpv_ = nullptr;
    SynthPlaybackEngine* synth_ = nullptr;
    std::vector<QString> modes_;
    std::vector<std::int64_t> positions_;
};

// Wave files in the codings the old programs wrote, 1 s each.
struct WaveCoding {
    const char* name;
    QStringList arguments;
};

TEST_F(MediaPlayback, WaveFilesPlayToTheirEndInEveryCoding) {
    const WaveCoding codings[] = {
        {"pcm", {"-c:a", "pcm_s16le"}},
        {"msadpcm", {"-c:a", "adpcm_ms", "-ac", "1"}},
        {"imaadpcm", {"-c:a", "adpcm_ima_wav", "-ac", "1"}},
        {"pcm8", {"-c:a", "pcm_u8", "-ac", "2"}},
    };
    for (const WaveCoding& coding : codings) {
        SCOPED_TRACE(coding.name);
        const QByteArray path =
            Generate(std::string(coding.name) + ".wav",
                     QStringList{"-f", "lavfi", "-i", "sine=f=440:d=1:r=22050"} + coding.arguments);
        Open(path);
        EXPECT_EQ(control_.FileName(), path);
        Send("set time format milliseconds");
        PlayToTheEnd();
        EXPECT_NE(mpv_, nullptr);
        EXPECT_NEAR(static_cast<double>(control_.End()), 1000.0, 50.0);
        // Played at the end, the device starts again from the start.
        Send("Play");
        EXPECT_EQ(control_.Mode(), "playing");
        Send("Stop");
        EXPECT_EQ(control_.Mode(), "stopped");
        Send("Close");
    }
}

TEST_F(MediaPlayback, PauseHoldsThePositionAndPlayGoesOn) {
    Open(
        Generate("long.wav", {"-f", "lavfi", "-i", "sine=f=440:d=2:r=22050", "-c:a", "pcm_s16le"}));
    // A sound sought before it plays starts from there.
    Send("seek to 500");
    Send("Play");
    ASSERT_TRUE(
        WaitFor(&control_, &MCIWND::PositionChange, [&] { return control_.Position() > 600; }));
    for (std::int64_t position : positions_) {
        EXPECT_GE(position, 500);
    }
    Send("pause");
    EXPECT_EQ(control_.Mode(), "paused");
    EXPECT_EQ(control_.ReturnString(), "");
    const std::int64_t held = control_.Position();
    EXPECT_LT(held, control_.End());
    // A paused device reports no movement; the same query answers the same.
    QCoreApplication::processEvents();
    EXPECT_EQ(control_.Position(), held);
    Send("status mode");
    EXPECT_EQ(control_.ReturnString(), "paused");

    PlayToTheEnd();
    EXPECT_GT(positions_.size(), 2u); // position events came while it played
}

TEST_F(MediaPlayback, VideoSeeksLandOnTheFrameAndStepsOneLater) {
    Open(Video("frames.avi"));
    Send("set time format frames");
    EXPECT_EQ(control_.Length(), 20);
    Send("seek to 10");
    ASSERT_NE(mpv_, nullptr);
    ASSERT_TRUE(WaitForFrame(10)) << "showing " << FrameNumberOf(mpv_->Frame());
    EXPECT_EQ(control_.Position(), 10);
    EXPECT_EQ(mpv_->Frame().size(), QSize(64, 48));

    // A step is a seek to the next frame; and back again.
    Send("seek to " + QString::number(control_.Position() + 1));
    ASSERT_TRUE(WaitForFrame(11)) << "showing " << FrameNumberOf(mpv_->Frame());
    EXPECT_EQ(control_.Position(), 11);
    Send("seek to 3");
    ASSERT_TRUE(WaitForFrame(3)) << "showing " << FrameNumberOf(mpv_->Frame());
    Send("Seek to start");
    ASSERT_TRUE(WaitForFrame(0)) << "showing " << FrameNumberOf(mpv_->Frame());

    // The control paints the frame on show, so a copy of it holds the frame.
    control_.resize(128, 96);
    const QImage copy = control_.grab().toImage();
    EXPECT_EQ(FrameNumberOf(copy), 0);
}

TEST_F(MediaPlayback, VideoPlaysToItsLastFrame) {
    Open(Video("play.avi"));
    Send("set time format frames");
    Send("seek to 12");
    PlayToTheEnd();
    EXPECT_EQ(control_.Position(), 20);
    ASSERT_TRUE(WaitForFrame(19)) << "showing " << FrameNumberOf(mpv_->Frame());
    // Every position event while playing was a frame of the video.
    for (std::int64_t position : positions_) {
        EXPECT_GE(position, 12);
        EXPECT_LE(position, 20);
    }
}

TEST_F(MediaPlayback, FullScreenPlayShowsTheVideoOnItsOwnWindow) {
    Open(Video("full.avi", {"440"}, "32x24"));
    Send("Play fullscreen");
    QElapsedTimer clock;
    clock.start();
    const std::int64_t remainingMs = MillisecondsLeft();
    ASSERT_NE(mpv_, nullptr);
    QWidget* window = mpv_->FullScreenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(control_.Mode(), "playing");
    ASSERT_TRUE(WaitForMode("stopped"));
    EXPECT_LE(clock.elapsed(), remainingMs + kEndMarginMs);
    // The end of the play returns from full screen.
    EXPECT_EQ(mpv_->FullScreenWindow(), nullptr);
    EXPECT_EQ(control_.Position(), control_.End());
}

TEST_F(MediaPlayback, AudioStreamSwitchesAmongTheVideosStreams) {
    Open(Video("two.avi", {"440", "880"}));
    Send("setaudio stream to 2");
    ASSERT_NE(mpv_, nullptr);
    EXPECT_EQ(mpv_->CurrentAudioStream(), 2);
    Send("Play");
    Send("setaudio stream to 1");
    EXPECT_EQ(mpv_->CurrentAudioStream(), 1);
    for (const char* refused : {"setaudio stream to 3", "setaudio stream to 0"}) {
        control_.SetCommand(refused);
        EXPECT_EQ(control_.Error(), mcierr::kOutOfRange) << refused;
    }
    EXPECT_EQ(mpv_->CurrentAudioStream(), 1);
    Send("Stop");
    EXPECT_EQ(control_.Mode(), "stopped");
}

TEST_F(MediaPlayback, VolumeReachesTheEngine) {
    Open(Video("volume.avi"));
    control_.SetVolume(250);
    Send("Play");
    ASSERT_NE(mpv_, nullptr);
    // A change is queued to the engine, never waited for.
    EXPECT_TRUE(kv::test::WaitUntil([&] { return mpv_->Volume() == 250; }, 5000)) << mpv_->Volume();
    control_.SetVolume(800);
    EXPECT_TRUE(kv::test::WaitUntil([&] { return mpv_->Volume() == 800; }, 5000)) << mpv_->Volume();
    Send("Stop");
}

TEST_F(MediaPlayback, WaveFilesFollowTheWaveOutputVolume) {
    Open(Generate("level.wav",
                  {"-f", "lavfi", "-i", "sine=f=440:d=1:r=22050", "-c:a", "pcm_s16le"}));
    control_.SetVolume(800);
    ASSERT_TRUE(waveOutSetVolume(0, WaveVolumeWord(500)));
    Send("Play");
    ASSERT_NE(mpv_, nullptr);
    // Half of the device level (32000 of 65535) times the control's 800.
    EXPECT_NEAR(mpv_->Volume(), 800 * 32000 / 65535, 1);
    ASSERT_TRUE(waveOutSetVolume(0, 0xFFFFFFFFu));
    EXPECT_TRUE(kv::test::WaitUntil([&] { return mpv_->Volume() == 800; }, 5000)) << mpv_->Volume();
    Send("Stop");
}

TEST_F(MediaPlayback, PaletteVideoNamesItsPalette) {
    Open(Generate("palette.avi", {"-f", "lavfi", "-i", "color=c=red:s=32x24:r=10:d=0.5", "-c:v",
                                  "rawvideo", "-pix_fmt", "pal8"}));
    Send("status palette handle");
    const std::uintptr_t handle = control_.ReturnString().toULongLong();
    ASSERT_NE(handle, 0u);
    const auto entries = VideoPaletteEntries(handle);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 256u);
    // The colour on show is one of the palette's.
    ASSERT_NE(mpv_, nullptr);
    ASSERT_TRUE(
        WaitFor(mpv_, &MpvPlaybackEngine::FrameShown, [&] { return !mpv_->Frame().isNull(); }));
    const QRgb shown = mpv_->Frame().pixel(16, 12) | 0xFF000000u;
    EXPECT_GT(qRed(shown), 128);
    EXPECT_NE(std::find(entries->begin(), entries->end(), shown), entries->end());
    // The handle names nothing once the device is closed.
    Send("Close");
    EXPECT_FALSE(VideoPaletteEntries(handle).has_value());

    // True-colour video has no palette.
    Open(Video("true.avi"));
    Send("status palette handle");
    EXPECT_EQ(control_.ReturnString(), "0");
}

// Four quarter notes at 240 quarters per minute: one second.
test::Bytes ShortSequence() {
    std::vector<test::MidiEvent> track{test::Tempo(0, 250'000)};
    for (int i = 0; i < 4; ++i) {
        track.push_back(test::NoteOn(0, 0, 60 + i, 100));
        track.push_back(test::NoteOff(480, 0, 60 + i));
    }
    track.push_back(test::EndOfTrack());
    return test::BuildSmf(0, 480, {track});
}

TEST_F(MediaPlayback, MidiSequencesPlayToTheirEnd) {
    const std::pair<const char*, test::Bytes> files[] = {
        {"notes.mid", ShortSequence()}, {"notes.rmi", test::BuildRmi(ShortSequence())}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        Open(WriteBytes(name, bytes));
        EXPECT_EQ(control_.Length(), 1000);
        PlayToTheEnd();
        ASSERT_NE(synth_, nullptr);
        EXPECT_TRUE(synth_->Headless());
        // The position only went forward while it played.
        EXPECT_TRUE(std::is_sorted(positions_.begin(), positions_.end()));
        Send("Close");
    }
}

TEST_F(MediaPlayback, MidiPauseSeekAndStop) {
    Open(WriteBytes("seek.mid", ShortSequence()));
    Send("seek to 500");
    Send("Play");
    ASSERT_NE(synth_, nullptr);
    EXPECT_EQ(control_.Mode(), "playing");
    ASSERT_TRUE(
        WaitFor(&control_, &MCIWND::PositionChange, [&] { return control_.Position() > 500; }));
    // It started where it was sought to, never from the start.
    for (std::int64_t position : positions_) {
        EXPECT_GE(position, 500);
    }
    Send("Pause");
    EXPECT_EQ(control_.Mode(), "paused");
    const std::int64_t held = synth_->PositionMilliseconds();
    EXPECT_GE(held, 500);
    EXPECT_LE(held, 1000);
    Send("seek to 250");
    EXPECT_EQ(synth_->PositionMilliseconds(), 250);
    Send("Stop");
    EXPECT_EQ(control_.Mode(), "stopped");
    PlayToTheEnd();
}

TEST(MediaSynthTiming, TicksComeFromTheTempoMap) {
    // 480 ticks a quarter: 500 ms a quarter until tick 960, then 250 ms a quarter.
    formats::MidiFile midi;
    midi.division = 480;
    midi.tempoMap = {{0, 500'000}, {960, 250'000}};
    midi.totalTicks = 1920;
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 0}, {500, 480}, {1000, 960}, {1250, 1440}, {1500, 1920}, {9000, 1920}};
    for (const auto& [ms, tick] : cases) {
        EXPECT_EQ(SynthPlaybackEngine::TickAt(midi, ms), tick) << ms;
    }
}

// Eight quarter notes with an undefined system message half-way: the reader steps over it,
// the synthesizer gives up on the sequence.
test::Bytes SequenceBrokenHalfWay() {
    std::vector<test::MidiEvent> notes{test::Tempo(0, 250'000)};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            notes.push_back({0, {0xF4}});
        }
        notes.push_back(test::NoteOn(0, 0, 60 + i, 100));
        notes.push_back(test::NoteOff(480, 0, 60 + i));
    }
    notes.push_back(test::EndOfTrack());
    return test::BuildSmf(0, 480, {notes});
}

TEST_F(MediaPlayback, DamagedFilesFailWithTheEnginesWordsOrEndNeverHang) {
    const QByteArray video = Video("whole.avi");
    QFile whole(video);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // Headers intact, the frames overwritten with noise the decoder cannot trust.
    QByteArray scrambled = bytes;
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size(); i += 7) {
        scrambled[i] = static_cast<char>(i * 31);
    }
    // A wave file in ADPCM blocks whose data is noise.
    const QByteArray adpcm = Generate("adpcm.wav", {"-f", "lavfi", "-i", "sine=f=440:d=1:r=22050",
                                                    "-c:a", "adpcm_ms", "-ac", "1"});
    QFile adpcmFile(adpcm);
    ASSERT_TRUE(adpcmFile.open(QIODevice::ReadOnly));
    QByteArray noisyWave = adpcmFile.readAll();
    for (qsizetype i = noisyWave.indexOf("data") + 8; i < noisyWave.size(); ++i) {
        noisyWave[i] = static_cast<char>(i * 131 + 7);
    }
    const test::Bytes brokenSequence = SequenceBrokenHalfWay();
    // A file the readers refuse fails at the open; one the engine refuses fails its play
    // with the engine's words; one it gives up on while playing ends the play with an error;
    // one with damaged frames plays what it can and ends like any other.
    enum class Outcome { OpenFails, PlayFails, PlayErrs, PlaysAndEnds };
    const struct {
        const char* name;
        QByteArray content;
        Outcome outcome;
    } files[] = {
        {"cut.avi", bytes.left(bytes.size() / 2), Outcome::PlaysAndEnds},
        {"scrambled.avi", scrambled, Outcome::PlaysAndEnds},
        {"header.avi", bytes.left(200), Outcome::PlayFails},
        {"cut.wav", QByteArray("RIFF\x24\x10\0\0WAVEfmt ", 16), Outcome::OpenFails},
        {"noise.wav", noisyWave, Outcome::PlaysAndEnds},
        {"noise.mid", QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x10\xFF\xFF\xFF", 25),
         Outcome::PlaysAndEnds},
        {"broken.mid",
         QByteArray(reinterpret_cast<const char*>(brokenSequence.data()),
                    static_cast<qsizetype>(brokenSequence.size())),
         Outcome::PlayErrs},
    };
    std::vector<PlayEndReason> reasons;
    QObject::connect(&control_, &MCIWND::playFinished,
                     [&](PlayEndReason reason) { reasons.push_back(reason); });
    std::vector<std::pair<int, QString>> errors;
    QObject::connect(&control_, &MCIWND::EngineError,
                     [&](int error, const QString& text) { errors.emplace_back(error, text); });
    for (const auto& [name, content, outcome] : files) {
        SCOPED_TRACE(name);
        reasons.clear();
        errors.clear();
        const QByteArray path = QByteArray::fromStdString((dir_.path() / name).string());
        QFile file(QFile::decodeName(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        control_.SetCommand("Open");
        control_.SetFileName(path);
        if (outcome == Outcome::OpenFails) {
            EXPECT_NE(control_.Error(), 0);
            EXPECT_EQ(control_.DeviceID(), 0);
            continue;
        }
        ASSERT_EQ(control_.Error(), 0);
        control_.SetCommand("Play");
        if (outcome == Outcome::PlayFails) {
            // The play says what the engine found, beyond the control's own words.
            EXPECT_EQ(control_.Error(), mcierr::kInvalidFile);
            EXPECT_GT(control_.ErrorText().size(), MciErrorText(mcierr::kInvalidFile).size() + 3)
                << control_.ErrorText().toStdString();
            EXPECT_EQ(control_.Mode(), "stopped");
            EXPECT_FALSE(control_.PlayWatch().Running());
        } else {
            EXPECT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
            const auto reason = control_.WaitForPlayFinished(kWaitLimitMs);
            EXPECT_EQ(control_.Mode(), "stopped");
            if (outcome == Outcome::PlayErrs) {
                EXPECT_EQ(reason, PlayEndReason::Error);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].first, mcierr::kInvalidFile);
                EXPECT_GT(errors[0].second.size(), MciErrorText(mcierr::kInvalidFile).size() + 3)
                    << errors[0].second.toStdString();
                EXPECT_LT(control_.Position(), control_.End());
            } else {
                EXPECT_EQ(reason, PlayEndReason::End);
                EXPECT_TRUE(errors.empty()) << errors[0].second.toStdString();
                EXPECT_EQ(control_.Position(), control_.End());
            }
            EXPECT_EQ(reasons.size(), 1u);
        }
        control_.SetCommand("Close");
    }
}

TEST_F(MediaPlayback, FiftyOpensOfAlternatingFilesShowEachFileThroughOneEngine) {
    struct Clip {
        QByteArray path;
        QSize size;
        int green;
    };
    const Clip clips[] = {{Video("wide.avi", {"440"}, "64x48", 200), QSize(64, 48), 200},
                          {Video("small.avi", {"440"}, "32x24", 40), QSize(32, 24), 40}};
    MpvPlaybackEngine* first = nullptr;
    const int madeBefore = EnginesMade();
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const Clip& clip = clips[i % 2];
        Open(clip.path);
        Send("Seek to start");
        ASSERT_NE(mpv_, nullptr);
        first = first ? first : mpv_;
        EXPECT_EQ(mpv_, first);
        // The first frame on show is the first of this file, never one left from the other.
        ASSERT_TRUE(WaitFor(mpv_, &MpvPlaybackEngine::FrameShown,
                            [&] { return !control_.Frame().isNull(); }));
        const QImage frame = control_.Frame();
        EXPECT_EQ(frame.size(), clip.size);
        EXPECT_EQ(FrameNumberOf(frame), 0);
        EXPECT_NEAR(frame.pixelColor(frame.width() / 2, frame.height() / 2).green(), clip.green,
                    16);
    }
    // And it plays the next file to its end.
    Open(Generate("after.wav",
                  {"-f", "lavfi", "-i", "sine=f=440:d=1:r=22050", "-c:a", "pcm_s16le"}));
    PlayToTheEnd();
    EXPECT_EQ(mpv_, first);
    EXPECT_EQ(EnginesMade() - madeBefore, 1);
    ASSERT_TRUE(WaitForEngineDisposals(kWaitLimitMs));
    EXPECT_EQ(LiveEngines(), 1);
}

// The engine starts on a worker: the seek that shows a video's first frame returns before it is
// ready, and the frame comes once it is; a command that needs the engine at once waits for it.
TEST_F(MediaPlayback, AStartingEngineKeepsTheSeekWaitingForItsFrameNotTheWindow) {
    const QByteArray path = Video("first.avi");
    ASSERT_TRUE(WaitForEngineDisposals(kWaitLimitMs));
    const int madeBefore = EnginesMade();
    const int liveBefore = LiveEngines();
    Open(path);
    Send("set time format frames");
    Send("seek to 3");
    ASSERT_NE(mpv_, nullptr);
    EXPECT_TRUE(mpv_->Starting());
    EXPECT_TRUE(control_.Frame().isNull());
    EXPECT_EQ(control_.Position(), 3);
    ASSERT_TRUE(
        WaitFor(mpv_, &MpvPlaybackEngine::FrameShown, [&] { return !control_.Frame().isNull(); }));
    EXPECT_FALSE(mpv_->Starting());
    EXPECT_EQ(FrameNumberOf(control_.Frame()), 3);

    // A new control: Play straight after the seek waits for the start and plays.
    MCIWND other;
    InstallDefaultEngines(other, true);
    other.SetCommand("Open");
    other.SetFileName(path);
    other.SetCommand("Seek to start");
    ASSERT_EQ(other.Error(), 0) << other.ErrorText().toStdString();
    other.SetCommand("Play");
    ASSERT_EQ(other.Error(), 0) << other.ErrorText().toStdString();
    EXPECT_EQ(other.Mode(), "playing");
    // Closed while its engine may still be starting: nothing is left behind.
    {
        MCIWND abandoned;
        InstallDefaultEngines(abandoned, true);
        abandoned.SetCommand("Open");
        abandoned.SetFileName(path);
        abandoned.SetCommand("Seek to start");
    }
    QElapsedTimer clock;
    clock.start();
    while ((EnginesMade() - madeBefore < 3 || LiveEngines() - liveBefore > 2) &&
           clock.elapsed() < kWaitLimitMs) {
        WaitForEngineDisposals(kWaitLimitMs);
        QThread::msleep(5);
    }
    EXPECT_EQ(EnginesMade() - madeBefore, 3);
    EXPECT_EQ(LiveEngines() - liveBefore, 2);
}

TEST_F(MediaPlayback, WithoutAnOutputSoundsFailToPlayAndVideoPlaysItsPicture) {
    const GivenSoundOutputs none(SoundOutputs{});
    UseEngines(false);

    // A sound has nowhere to go: the play fails and says why, and nothing starts.
    const std::pair<QByteArray, int> sounds[] = {
        {Generate("quiet.wav",
                  {"-f", "lavfi", "-i", "sine=f=440:d=1:r=22050", "-c:a", "pcm_s16le"}),
         mcierr::kWaveOutputsUnsuitable},
        {WriteBytes("quiet.mid", ShortSequence()), mcierr::kSeqNoMidiPresent},
    };
    for (const auto& [path, error] : sounds) {
        SCOPED_TRACE(path.toStdString());
        Open(path);
        Send("info output");
        EXPECT_EQ(control_.ReturnString(), "");
        control_.SetCommand("Play");
        EXPECT_EQ(control_.Error(), error);
        EXPECT_FALSE(control_.ErrorText().isEmpty());
        EXPECT_FALSE(control_.HasEngine());
        EXPECT_NE(control_.Mode(), "playing");
        Send("Close");
    }

    // A video shows its frames on its own clock and ends with them; it has no sound to switch.
    Open(Video("silent.avi"));
    PlayToTheEnd();
    ASSERT_NE(mpv_, nullptr);
    EXPECT_EQ(FrameNumberOf(mpv_->Frame()), 19);
    EXPECT_EQ(mpv_->CurrentAudioStream(), 0);
    control_.SetCommand("setaudio stream to 1");
    EXPECT_EQ(control_.Error(), mcierr::kOutOfRange);
}

} // namespace
} // namespace kv::media
