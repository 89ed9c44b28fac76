/*
 * Drives one media control through its text commands and checks its answers, error numbers,
 * signals and positions. Small wave, MIDI and AVI files are built in memory, written to a test
 * directory and opened by name, so each expected length follows from the numbers given to the
 * builders. The first fixture sets no engine factory, so queries answer from the file while
 * playback commands are refused. The second installs a factory before each test body; its engine
 * writes calls to a shared log, and tests fire the stored callbacks to act as the playing engine.
 */
#include "platform/media/MCIWND.h"

#include "fixtures/RiffFixtures.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/OutputDevices.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv::media {
namespace {

using test::Bytes;

// 2 s of 8-bit mono at 22050 per second: 44100 samples, 44100 bytes.
Bytes Pcm8Mono() {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 8);
    layout.dataBytes = 44100;
    return test::BuildWav(layout);
}

// 1 s of 16-bit stereo at 44100 per second: 44100 samples, 176400 bytes.
Bytes Pcm16Stereo() {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 2, 44100, 16);
    layout.dataBytes = 176400;
    return test::BuildWav(layout);
}

// Mono ADPCM in 256-byte blocks; the fact chunk stores 22050 samples (1 s).
Bytes Adpcm() {
    test::WavLayout layout;
    // The average rate, 11155 bytes per second, does not match the sample count exactly: 11264
    // bytes would last about 1009 ms. The expected 1000 ms therefore has to come from the fact
    // chunk, 22050 samples at 22050 per second.
    layout.format = test::WaveFormatOf(2, 1, 22050, 4, 256, 11155);
    layout.format.extraSize = 4;
    layout.format.extra = {0xF4, 0x01, 0x07, 0x00};
    layout.dataBytes = 256 * 44;
    layout.factSamples = 22050;
    return test::BuildWav(layout);
}

// Each note starts at once and is released `division` ticks later, so the notes follow one another
// without gaps and the track lasts `quarters` quarter notes. With a division of 480, four notes
// take 1920 ticks. The pitch rises by one per note from 60.
std::vector<test::MidiEvent> Notes(int quarters, std::uint32_t division) {
    std::vector<test::MidiEvent> track;
    for (int i = 0; i < quarters; ++i) {
        track.push_back(test::NoteOn(0, 0, 60 + i, 100));
        track.push_back(test::NoteOff(division, 0, 60 + i));
    }
    track.push_back(test::EndOfTrack());
    return track;
}

// An extensible record whose sub-format names `tag`: 24-bit stereo at 48000 per second.
Bytes Extensible(std::uint16_t tag) {
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(0xFFFE, 2, 48000, 24);
    layout.format.extraSize = 22;
    // The tag is stored low byte first, right after the six leading bytes. The resize below fills
    // the rest with zeros up to the 22 bytes that extraSize declares, so the two numbers must stay
    // equal.
    layout.format.extra = {
        24, 0, 3, 0, 0, 0, static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8)};
    layout.format.extra.resize(22, 0);
    // One sample frame is 2 channels of 3 bytes, so this is 4800 frames, a tenth of a second.
    layout.dataBytes = 6 * 4800;
    return test::BuildWav(layout);
}

// A tempo track at 100 quarters per minute and four quarters of notes: 2400 ms.
Bytes TwoTrackMidi() {
    // 600,000 microseconds per quarter is 60,000,000 / 600,000 = 100 quarters per minute, and 4 x
    // 600 ms gives the 2400 ms. The tempo stands in a track without notes, so the right length
    // comes out only if it is applied to the other track.
    return test::BuildSmf(1, 480, {{test::Tempo(0, 600'000), test::EndOfTrack()}, Notes(4, 480)});
}

// 30 frames at 15 per second starting at `start`, with a PCM sound track.
Bytes Avi(std::uint32_t start = 0) {
    test::AviLayout layout;
    test::AviStreamLayout video = test::VideoStream("cvid", test::FourCC("cvid"), 160, 120);
    video.start = start;
    layout.streams.push_back(video);
    // 22050 bytes at 11025 per second last 2 s, the same as the 30 video frames.
    layout.streams.push_back(test::AudioStream(test::WaveFormatOf(1, 1, 11025, 8), 22050));
    layout.index = test::VideoIndex(30, 5);
    return test::BuildAvi(layout);
}

// A control and the files it opens. Its sound goes to the discarding sink, the tests' setting,
// whatever outputs this machine has.
class MediaMciTest : public ::testing::Test {
protected:
    MediaMciTest() { control_.SetHeadlessMedia(true); }

    // Returns the full path as raw bytes rather than as text, so a name that is not valid UTF-8
    // reaches the control unchanged. OpensANameThatIsNotUtf8 depends on this.
    QByteArray Write(const std::string& name, const Bytes& bytes) {
        return QByteArray::fromStdString(dir_.Write(name, bytes).string());
    }
    // Opens as the players do: "Open", the file name, then the time format.
    void OpenAsPlayer(const QByteArray& path) {
        // "Open" may meet a name left from an earlier file; the assignment that follows replaces
        // it. The outcome is left in Error(), which callers check themselves.
        control_.SetCommand("Open");
        control_.SetFileName(path);
    }
    // Folds answer and error into one string, so a single comparison checks both: "22050" on
    // success, "error 274" on failure. A successful "set" command answers with an empty string.
    // The command replaces the previous error, so read Error() first if the earlier result still
    // matters.
    QString Ask(const QString& command) {
        control_.SetCommand(command);
        return control_.Error() == 0 ? control_.ReturnString()
                                     : QStringLiteral("error %1").arg(control_.Error());
    }

    // Members are destroyed in reverse order, so the control goes first, while the directory
    // object that holds its files still exists.
    test::TestDir dir_;
    MCIWND control_;
};

// The expected values are those of the record, such as an alignment of 256 beside 4 bits per
// sample for ADPCM. PCM answers with a word, the other tags here with their decimal number. For an
// extensible record the tag of the sub-format is reported, not the outer 0xFFFE.
TEST_F(MediaMciTest, WaveStatusAnswersComeFromTheFormatRecord) {
    struct Case {
        const char* name;
        Bytes file;
        std::map<QString, QString> answers;
    };
    const Case cases[] = {
        {"pcm8.wav",
         Pcm8Mono(),
         {{"status samplespersec", "22050"},
          {"status alignment", "1"},
          {"status bitspersample", "8"},
          {"status bytespersec", "22050"},
          {"status channels", "1"},
          {"status format tag", "pcm"},
          {"status number of tracks", "1"}}},
        {"pcm16.wav",
         Pcm16Stereo(),
         {{"status samplespersec", "44100"},
          {"status alignment", "4"},
          {"status bitspersample", "16"},
          {"status bytespersec", "176400"},
          {"status channels", "2"},
          {"status format tag", "pcm"}}},
        {"adpcm.wav",
         Adpcm(),
         {{"status samplespersec", "22050"},
          {"status alignment", "256"},
          {"status bitspersample", "4"},
          {"status bytespersec", "11155"},
          {"status channels", "1"},
          {"status format tag", "2"}}},
        {"extensible-pcm.wav",
         Extensible(1),
         {{"status format tag", "pcm"}, {"status bitspersample", "24"}, {"status channels", "2"}}},
        {"extensible-float.wav", Extensible(3), {{"status format tag", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAsPlayer(Write(c.name, c.file));
        // A failed open ends the whole test, remaining cases included, because the queries below
        // need an open device.
        ASSERT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
        for (const auto& [command, answer] : c.answers) {
            EXPECT_EQ(Ask(command), answer) << command.toStdString();
        }
        // With the name cleared before "Close", the next "Open" has no old file to open and waits
        // for the name of the next case.
        control_.SetFileName("");
        control_.SetCommand("Close");
        EXPECT_EQ(control_.Error(), 0);
    }
}

TEST_F(MediaMciTest, LengthFollowsTheTimeFormat) {
    struct Case {
        const char* name;
        Bytes file;
        std::map<QString, std::int64_t> lengths; // time format word -> length
        std::vector<QString> refused;
    };
    // Lengths follow from the layouts: 44100 samples at 22050 per second are 2000 ms, and 30
    // frames at 15 per second are 2000 ms as well. Samples and bytes differ as soon as a sample
    // frame is wider than one byte: 44100 samples of 4 bytes are 176400 bytes.
    const Case cases[] = {
        {"pcm8.wav",
         Pcm8Mono(),
         {{"milliseconds", 2000}, {"samples", 44100}, {"bytes", 44100}},
         {"frames"}},
        {"pcm16.wav",
         Pcm16Stereo(),
         {{"ms", 1000}, {"samples", 44100}, {"bytes", 176400}},
         {"frames"}},
        {"adpcm.wav",
         Adpcm(),
         {{"milliseconds", 1000}, {"samples", 22050}, {"bytes", 256 * 44}},
         {"frames"}},
        {"tune.mid", TwoTrackMidi(), {{"milliseconds", 2400}}, {"frames", "samples", "bytes"}},
        {"tune.rmi",
         test::BuildRmi(TwoTrackMidi()),
         {{"milliseconds", 2400}},
         {"frames", "samples", "bytes"}},
        {"clip.avi", Avi(), {{"milliseconds", 2000}, {"frames", 30}}, {"samples", "bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAsPlayer(Write(c.name, c.file));
        ASSERT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
        for (const auto& [format, length] : c.lengths) {
            // The format sets the unit for all the values read below, so it has to be set first.
            EXPECT_EQ(Ask("set time format " + format), "");
            EXPECT_EQ(Ask("status length"), QString::number(length)) << format.toStdString();
            EXPECT_EQ(control_.Length(), length);
            // The end is the start plus the length. The two are equal here because these files
            // start at 0; VideoStartsWhereItsStreamStarts covers a later start.
            EXPECT_EQ(control_.End(), length);
            EXPECT_EQ(Ask("status position"), "0");
        }
        // A format the device does not use is refused and the last one stays.
        const QString before = Ask("status time format");
        for (const QString& format : c.refused) {
            EXPECT_EQ(Ask("set time format " + format), "error 293") << format.toStdString();
            EXPECT_EQ(Ask("status time format"), before);
        }
        // A word that names no format at all gets the same error as a known format that the device
        // cannot use.
        EXPECT_EQ(Ask("set time format fortnights"), "error 293");
        control_.SetCommand("Close");
    }
}

// A video stream may begin later than frame 0. The position after opening is then that start, not
// 0, and the length still counts the frames alone, so the end is 5 + 30 = 35.
TEST_F(MediaMciTest, VideoStartsWhereItsStreamStarts) {
    OpenAsPlayer(Write("late.avi", Avi(5)));
    ASSERT_EQ(control_.Error(), 0);
    EXPECT_EQ(Ask("set time format frames"), "");
    EXPECT_EQ(Ask("status start position"), "5");
    EXPECT_EQ(Ask("status position"), "5");
    EXPECT_EQ(Ask("status length"), "30");
    EXPECT_EQ(control_.End(), 35);
    EXPECT_EQ(Ask("set time format milliseconds"), "");
    // Frame 5 at 15 per second is at 333 ms; the 30 frames last 2000 ms.
    EXPECT_EQ(control_.Start(), 333);
    EXPECT_EQ(control_.Position(), 333);
    EXPECT_EQ(control_.Length(), 2000);
    // The rate is given in thousandths, so 15 frames per second read as 15000. The time format,
    // milliseconds at this point, does not change it.
    EXPECT_EQ(Ask("status frame rate"), "15000");
}

TEST_F(MediaMciTest, SequencerReportsItsTracksAndTempo) {
    // In a MIDI file a division with its top bit set counts ticks per frame instead of ticks per
    // quarter. The high byte 0xE7 is -25 as a signed byte, meaning 25 frames per second, and the
    // low byte 0x28 is 40 ticks per frame, so the single note lasts one frame.
    const Bytes smpte = test::BuildSmf(0, static_cast<std::uint16_t>(0xE728), {Notes(1, 40)});
    struct Case {
        const char* name;
        Bytes file;
        QString tracks;
        QString tempo;
    };
    // Tempo is in quarters per minute where the division counts quarters. A file without a tempo
    // event gets the MIDI default of 120, and the file timed in frames reports its 25 frames per
    // second instead.
    const Case cases[] = {
        {"tempo.mid", TwoTrackMidi(), "2", "100"},
        {"tempo.rmi", test::BuildRmi(TwoTrackMidi()), "2", "100"},
        {"default.mid", test::BuildSmf(0, 96, {Notes(2, 96)}), "1", "120"},
        {"smpte.mid", smpte, "1", "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAsPlayer(Write(c.name, c.file));
        ASSERT_EQ(control_.Error(), 0) << control_.ErrorText().toStdString();
        EXPECT_EQ(Ask("status number of tracks"), c.tracks);
        EXPECT_EQ(Ask("status tempo"), c.tempo);
        // Wave items belong to the wave device only.
        EXPECT_EQ(Ask("status samplespersec"), "error 274");
        EXPECT_EQ(Ask("status frame rate"), "error 274");
        control_.SetCommand("Close");
    }
}

TEST_F(MediaMciTest, CommonQueriesAndInfo) {
    const QByteArray wav = Write("a.wav", Pcm8Mono());
    const QByteArray mid = Write("a.mid", TwoTrackMidi());
    const QByteArray avi = Write("a.avi", Avi());
    const std::pair<QByteArray, QString> products[] = {
        {wav, "Wave audio device"}, {mid, "MIDI sequencer"}, {avi, "Digital video device"}};
    for (const auto& [path, product] : products) {
        SCOPED_TRACE(path.toStdString());
        OpenAsPlayer(path);
        ASSERT_EQ(control_.Error(), 0);
        EXPECT_EQ(Ask("info product"), product);
        EXPECT_EQ(Ask("info file"), QString::fromUtf8(path));
        EXPECT_EQ(Ask("status mode"), "stopped");
        EXPECT_EQ(control_.Mode(), "stopped");
        EXPECT_EQ(Ask("status ready"), "true");
        EXPECT_EQ(Ask("status time format"), "milliseconds");
        // The number is 1 for each file in turn because the one before it was closed; 0 means that
        // no device is open.
        EXPECT_EQ(control_.DeviceID(), 1);
        // Three errors tell bad queries apart: 259 for an item no device knows, 273 for a missing
        // item, and 274, as in SequencerReportsItsTracksAndTempo, for an item that belongs to
        // another device.
        EXPECT_EQ(Ask("status colour of the sky"), "error 259");
        EXPECT_EQ(Ask("info weather"), "error 259");
        EXPECT_EQ(Ask("status"), "error 273");
        control_.SetCommand("Close");
        EXPECT_EQ(control_.DeviceID(), 0);
        EXPECT_EQ(control_.Mode(), "not ready");
    }
}

TEST_F(MediaMciTest, WordsAreCaseInsensitive) {
    OpenAsPlayer(Write("b.wav", Pcm16Stereo()));
    EXPECT_EQ(Ask("Set Time Format Samples"), "");
    // This answer also proves that the mixed-case "set" took effect: in milliseconds the same file
    // would give 1000.
    EXPECT_EQ(Ask("STATUS LENGTH"), "44100");
    // Spaces at either end are dropped and a run of them counts as one.
    EXPECT_EQ(Ask("  status   format   tag  "), "pcm");
    // A trailing "wait" is accepted and does not change the answer.
    EXPECT_EQ(Ask("status length wait"), "44100");
    EXPECT_EQ(Ask("Status Time Format"), "samples");
}

TEST_F(MediaMciTest, OutputDeviceIsDescribed) {
    OpenAsPlayer(Write("c.wav", Pcm8Mono()));
    EXPECT_EQ(Ask("info output"), "Headless audio");
    EXPECT_EQ(Ask("status output"), "Headless audio");
    control_.SetCommand("Close");

    // The expected name is asked for at run time. Only its beginning and its ending are fixed
    // below, so the part between them may differ from one machine to another.
    const QString synth = MidiSynthesizerName(true);
    ASSERT_TRUE(synth.startsWith("FluidSynth with ")) << synth.toStdString();
    EXPECT_TRUE(synth.endsWith(".sf2"));
    OpenAsPlayer(Write("c.mid", TwoTrackMidi()));
    EXPECT_EQ(Ask("info output"), synth);
    control_.SetCommand("Close");
    OpenAsPlayer(Write("c.rmi", test::BuildRmi(TwoTrackMidi())));
    EXPECT_EQ(Ask("status output"), synth);
}

TEST_F(MediaMciTest, OpensANameThatIsNotUtf8) {
    // The escape stops at the r, which is not a hex digit. A byte 0xFC followed by r is not valid
    // UTF-8, so a trip through QString would not give the same name back.
    const QByteArray path = Write("f\xFCr elise.wav", Pcm16Stereo());
    OpenAsPlayer(path);
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(control_.FileName(), path);
    EXPECT_EQ(Ask("status channels"), "2");
}

// An "Open" has two effects: it opens the name the control already holds, if there is one, and it
// lets the next assigned name replace that file. That one assignment uses the permission up, so a
// further name changes nothing until another "Open".
TEST_F(MediaMciTest, OpensTheNameAssignedAfterOpenOrBefore) {
    const QByteArray first = Write("first.wav", Pcm8Mono());
    const QByteArray second = Write("second.wav", Pcm16Stereo());

    // A name alone opens nothing.
    control_.SetFileName(first);
    EXPECT_EQ(control_.DeviceID(), 0);
    // "Open" opens the name already given...
    control_.SetCommand("Open");
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(Ask("info file"), first);
    // ...and the name assigned right after it replaces that file.
    control_.SetFileName(second);
    EXPECT_EQ(Ask("info file"), second);
    EXPECT_EQ(Ask("status channels"), "2");
    // Later names wait for the next "Open".
    control_.SetFileName(first);
    EXPECT_EQ(Ask("info file"), second);

    // The players' close: an empty name, then "Close"; the next open starts clean.
    control_.SetFileName("");
    control_.SetCommand("Close");
    EXPECT_EQ(control_.DeviceID(), 0);
    // With no name to open, "Open" leaves the device closed but still waits, so the assignment
    // below opens the file.
    control_.SetCommand("Open");
    EXPECT_EQ(control_.DeviceID(), 0);
    control_.SetFileName(first);
    EXPECT_EQ(Ask("info file"), first);
    EXPECT_EQ(Ask("status time format"), "milliseconds");
}

// The exact list matters: one signal for the open and one for the close. The "Open" command
// itself, given before there is a name, adds none.
TEST_F(MediaMciTest, ModeChangesAreSignalled) {
    std::vector<QString> modes;
    QObject::connect(&control_, &MCIWND::ModeChange,
                     [&](const QString& mode) { modes.push_back(mode); });
    OpenAsPlayer(Write("d.wav", Pcm8Mono()));
    control_.SetCommand("Close");
    EXPECT_EQ(modes, (std::vector<QString>{"stopped", "not ready"}));
}

TEST_F(MediaMciTest, RejectedFilesGiveTheOpenFailure) {
    test::WavLayout noFormat;
    noFormat.withFormat = false;
    test::WavLayout noChannels;
    noChannels.format = test::WaveFormatOf(1, 0, 22050, 8, 1, 22050);
    const Bytes wavAsAvi = Pcm8Mono();
    struct Case {
        const char* name;
        Bytes file;
        int error;
    };
    // The expected error shows how far the open got. Contents that do not suit the extension give
    // 296, even when they are a sound file of another kind, as in wave.rmi and wave.avi. An
    // extension that belongs to no device gives 281.
    const Case cases[] = {
        {"noise.wav", Bytes{'n', 'o', 'i', 's', 'e', 0, 1, 2, 3, 4, 5, 6, 7}, 296},
        {"noformat.wav", test::BuildWav(noFormat), 296},
        {"nochannels.wav", test::BuildWav(noChannels), 296},
        {"empty.wav", Bytes{}, 296},
        {"cut.mid", Bytes{'M', 'T', 'h', 'd', 0, 0}, 296},
        {"wave.rmi", Pcm8Mono(), 296},
        {"noise.avi", Bytes(64, 0x5A), 296},
        {"wave.avi", wavAsAvi, 296},
        {"picture.bmp", Bytes{'B', 'M', 0, 0}, 281},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAsPlayer(Write(c.name, c.file));
        // The open failure is checked before Ask, whose own command replaces it with 257 for
        // having no open device.
        EXPECT_EQ(control_.Error(), c.error);
        EXPECT_FALSE(control_.ErrorText().isEmpty());
        EXPECT_EQ(control_.DeviceID(), 0);
        EXPECT_EQ(control_.Mode(), "not ready");
        EXPECT_EQ(control_.Length(), 0);
        EXPECT_EQ(Ask("status length"), "error 257");
        // Otherwise the "Open" of the next case would find the rejected name again.
        control_.SetFileName("");
    }
    // This file was never written, and a missing file has its own error, 275, apart from the 296
    // for bad contents.
    OpenAsPlayer(QByteArray::fromStdString((dir_.path() / "missing.wav").string()));
    EXPECT_EQ(control_.Error(), 275);
}

// A failed open does not fall back to the file that was open before: the device ends up closed and
// queries give 257.
TEST_F(MediaMciTest, FailedOpenClosesThePreviousFile) {
    OpenAsPlayer(Write("good.wav", Pcm8Mono()));
    ASSERT_EQ(control_.DeviceID(), 1);
    OpenAsPlayer(Write("bad.wav", Bytes{1, 2, 3}));
    EXPECT_EQ(control_.Error(), 296);
    EXPECT_EQ(control_.DeviceID(), 0);
    EXPECT_EQ(Ask("info file"), "error 257");
}

TEST_F(MediaMciTest, CommandsBeforeOpen) {
    // The first word is checked before the device. A known one gives 257 because nothing is open,
    // an unknown one gives 261 even so, and a command that is empty or only spaces gives 267.
    const std::pair<QString, int> cases[] = {
        {"status length", 257},
        {"status mode", 257},
        {"info output", 257},
        {"set time format frames", 257},
        {"Play", 257},
        {"Pause", 257},
        {"Stop", 257},
        {"Seek to start", 257},
        {"seek to 10", 257},
        {"Close", 257},
        {"status palette handle", 257},
        {"rewind the tape", 261},
        {"", 267},
        {"   ", 267},
    };
    for (const auto& [command, error] : cases) {
        control_.SetCommand(command);
        EXPECT_EQ(control_.Error(), error) << command.toStdString();
        EXPECT_EQ(control_.ReturnString(), "");
        EXPECT_FALSE(control_.ErrorText().isEmpty());
    }
    EXPECT_EQ(control_.Mode(), "not ready");
    EXPECT_EQ(control_.Length(), 0);
    EXPECT_EQ(control_.Position(), 0);
}

// No factory is set in this fixture, so each command that needs playback is refused, "Stop" on a
// stopped file included. The refusal must leave the mode, the position and the queries as they
// were.
TEST_F(MediaMciTest, PlaybackWithoutAnEngineIsNotReady) {
    OpenAsPlayer(Write("e.avi", Avi()));
    control_.SetCommand("set time format frames");
    for (const char* command :
         {"Play", "Play fullscreen", "pause", "Pause", "Stop", "Seek to start", "seek to 10",
          "seek to end", "setaudio stream to 1", "status palette handle", "resume"}) {
        control_.SetCommand(command);
        EXPECT_EQ(control_.Error(), mcierr::kDeviceNotReady) << command;
        EXPECT_EQ(control_.ReturnString(), "");
    }
    // The setter returns nothing; like a command, it reports its failure through Error().
    control_.SetPosition(4);
    EXPECT_EQ(control_.Error(), mcierr::kDeviceNotReady);
    // Nothing moved and the queries still answer.
    EXPECT_EQ(control_.Mode(), "stopped");
    EXPECT_EQ(control_.Position(), 0);
    EXPECT_EQ(Ask("status length"), "30");
    EXPECT_FALSE(control_.HasEngine());
}

// An engine that records what the control asks of it.
struct FakeEngine final : PlaybackEngine {
    struct Log {
        // Counted by the factory in the fixture, not by the constructor.
        int made = 0;
        int destroyed = 0;
        int unloads = 0;
        std::vector<QByteArray> loads;
        std::vector<std::string> calls;
        std::vector<std::int64_t> seeks;
        // Written by the factory and again by each Load, so it holds the latest request.
        PlaybackRequest request;
        // The control's own callbacks. Calling them from a test stands for news from a playing
        // engine.
        PlaybackEvents events;
    };
    // The log outlives the engine, which the control keeps until it goes itself.
    explicit FakeEngine(std::shared_ptr<Log> kept) : keep(std::move(kept)), log(*keep) {}
    ~FakeEngine() override { ++log.destroyed; }
    // Accepts each device type, so the control can keep one engine for files of different kinds.
    bool CanLoad(MciDeviceType) const override { return true; }
    bool Load(const PlaybackRequest& request) override {
        log.loads.push_back(request.path);
        log.request = request;
        return true;
    }
    void Unload() override { ++log.unloads; }
    bool Play(bool fullScreen) override {
        log.calls.push_back(fullScreen ? "play fullscreen" : "play");
        return true;
    }
    bool Pause() override {
        log.calls.push_back("pause");
        return true;
    }
    bool Stop() override {
        log.calls.push_back("stop");
        return true;
    }
    bool Seek(std::int64_t ms) override {
        log.seeks.push_back(ms);
        return true;
    }
    bool SetAudioStream(int stream) override {
        // The call is logged before it is judged, so a refused stream appears in the log too.
        // Stream 3 makes this return false, which the control reports as out of range.
        log.calls.push_back("stream " + std::to_string(stream));
        return stream <= 2;
    }
    void SetVolume(int volume) override { log.calls.push_back("volume " + std::to_string(volume)); }
    std::optional<std::uintptr_t> PaletteHandle() const override { return 4711; }
    // Must stay declared before `log`: members are initialised in this order, and `log` is bound
    // to what `keep` points to.
    std::shared_ptr<Log> keep;
    Log& log;
};

class MediaMciEngineTest : public MediaMciTest {
protected:
    void SetUp() override {
        // The factory runs only when the control first needs an engine, not here. It stores the
        // request and the callbacks in the log, then hands the control an engine that shares this
        // log.
        control_.SetEngineFactory([this](const PlaybackRequest& request, PlaybackEvents events) {
            ++log_.made;
            log_.request = request;
            log_.events = std::move(events);
            return std::make_unique<FakeEngine>(logKept_);
        });
    }
    // These members are destroyed before control_, which belongs to the base class. An engine
    // still held by the control then writes its last entry to the log, which its own shared
    // pointer keeps alive.
    std::shared_ptr<FakeEngine::Log> logKept_ = std::make_shared<FakeEngine::Log>();
    FakeEngine::Log& log_ = *logKept_;
};

// The same commands go to all four files, so some are refused by some devices. Errors are not
// checked; what counts is that none of these calls makes an engine, not even "Stop" or "Pause"
// while nothing plays.
TEST_F(MediaMciEngineTest, QueriesNeverStartAnEngine) {
    const QByteArray files[] = {Write("f.wav", Pcm8Mono()), Write("f.mid", TwoTrackMidi()),
                                Write("f.rmi", test::BuildRmi(TwoTrackMidi())),
                                Write("f.avi", Avi())};
    for (const QByteArray& path : files) {
        OpenAsPlayer(path);
        for (const char* command : {"set time format milliseconds",
                                    "status length",
                                    "status position",
                                    "status start position",
                                    "status mode",
                                    "status samplespersec",
                                    "status alignment",
                                    "status bitspersample",
                                    "status bytespersec",
                                    "status channels",
                                    "status format tag",
                                    "status number of tracks",
                                    "status tempo",
                                    "status frame rate",
                                    "info output",
                                    "status output",
                                    "info product",
                                    "info file",
                                    "Stop",
                                    "Pause"}) {
            control_.SetCommand(command);
        }
        // The control keeps the volume itself until there is an engine; it then travels in the
        // request, as the 250 in the next test shows.
        control_.SetVolume(300);
        (void)control_.Length();
        (void)control_.Position();
        control_.SetFileName("");
        control_.SetCommand("Close");
    }
    EXPECT_EQ(log_.made, 0);
    EXPECT_TRUE(log_.calls.empty());
}

TEST_F(MediaMciEngineTest, FirstPlayMakesTheEngineForTheOpenFile) {
    const QByteArray path = Write("g.avi", Avi());
    OpenAsPlayer(path);
    control_.SetVolume(250);
    control_.SetCommand("set time format frames");
    control_.SetCommand("Play");
    EXPECT_EQ(control_.Error(), 0);
    ASSERT_EQ(log_.made, 1);
    EXPECT_EQ(log_.request.path, path);
    EXPECT_EQ(log_.request.type, MciDeviceType::DigitalVideo);
    EXPECT_EQ(log_.request.surface, &control_);
    EXPECT_EQ(log_.request.volume, 250);
    EXPECT_TRUE(control_.HasEngine());

    control_.SetCommand("pause");
    control_.SetCommand("Play fullscreen");
    control_.SetCommand("Stop");
    control_.SetCommand("setaudio stream to 2");
    EXPECT_EQ(control_.Error(), 0);
    control_.SetCommand("setaudio stream to 3");
    EXPECT_EQ(control_.Error(), mcierr::kOutOfRange);
    EXPECT_EQ(Ask("status palette handle"), "4711");
    // Volumes above 1000 are cut to 1000, and the engine is given the cut value, not 2000.
    control_.SetVolume(2000);
    EXPECT_EQ(control_.Volume(), 1000);
    EXPECT_EQ(log_.made, 1);
    // There is no "volume 250" in the list, since that value was set before the engine existed and
    // came with the request.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"play", "pause", "play fullscreen", "stop",
                                                    "stream 2", "stream 3", "volume 1000"}));

    // Closing unloads the file and keeps the engine for the next one.
    control_.SetCommand("Close");
    EXPECT_EQ(log_.unloads, 1);
    EXPECT_EQ(log_.destroyed, 0);
    EXPECT_TRUE(control_.HasEngine());
    const QByteArray next = Write("g2.avi", Avi());
    OpenAsPlayer(next);
    control_.SetCommand("Play");
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(log_.made, 1);
    // One load for each file played, the second by the engine that was made for the first.
    EXPECT_EQ(log_.loads, (std::vector<QByteArray>{path, next}));
}

TEST_F(MediaMciEngineTest, EngineEventsMoveModeAndPosition) {
    OpenAsPlayer(Write("h.avi", Avi()));
    control_.SetCommand("set time format frames");
    std::vector<QString> modes;
    std::vector<std::int64_t> positions;
    QObject::connect(&control_, &MCIWND::ModeChange,
                     [&](const QString& mode) { modes.push_back(mode); });
    QObject::connect(&control_, &MCIWND::PositionChange,
                     [&](std::int64_t position) { positions.push_back(position); });
    control_.SetCommand("Play");
    // The callbacks are stored only when the factory has run, so the test must stop here if it has
    // not.
    ASSERT_EQ(log_.made, 1);
    // The mode follows the engine's report. "Play" alone signals nothing, which is why "playing"
    // appears only once in the list below.
    log_.events.modeChanged(MciMode::Playing);
    // Engines report in milliseconds and the control converts to the current format: 1000 ms at 15
    // frames per second is frame 15, and 2000 ms is frame 30.
    log_.events.positionChanged(1000);
    EXPECT_EQ(Ask("status mode"), "playing");
    EXPECT_EQ(Ask("status position"), "15");
    log_.events.positionChanged(2000);
    log_.events.modeChanged(MciMode::Stopped);
    // The end of a play lands exactly on the end.
    EXPECT_EQ(control_.Position(), control_.End());
    EXPECT_EQ(modes, (std::vector<QString>{"playing", "stopped"}));
    EXPECT_EQ(positions, (std::vector<std::int64_t>{15, 30}));
    control_.SetCommand("set time format milliseconds");
    EXPECT_EQ(control_.Position(), 2000);
}

// A sound has nothing to show while it is stopped, so a seek needs no engine. The new position is
// passed as the start of the first play instead of as a separate Seek call.
TEST_F(MediaMciEngineTest, SoundSeekBeforePlayOnlyMovesThePosition) {
    OpenAsPlayer(Write("l.wav", Pcm8Mono()));
    std::vector<std::int64_t> positions;
    QObject::connect(&control_, &MCIWND::PositionChange,
                     [&](std::int64_t position) { positions.push_back(position); });
    // The position is already 0, yet the change is still signalled, hence the leading 0 in the
    // list below.
    control_.SetPosition(0);
    control_.SetCommand("seek to 1500");
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(log_.made, 0);
    EXPECT_EQ(control_.Position(), 1500);
    EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 1500}));
    control_.SetCommand("Play");
    ASSERT_EQ(log_.made, 1);
    EXPECT_EQ(log_.request.startMilliseconds, 1500);
    EXPECT_TRUE(log_.seeks.empty());
}

TEST_F(MediaMciEngineTest, VideoSeekMakesTheEngineToShowTheFrame) {
    OpenAsPlayer(Write("m.avi", Avi()));
    control_.SetCommand("set time format frames");
    // Frame 15 at 15 per second is 1000 ms, the unit an engine seeks in. Unlike a sound, a video
    // makes its engine at once, without a "Play".
    control_.SetCommand("seek to 15");
    EXPECT_EQ(control_.Error(), 0);
    EXPECT_EQ(log_.made, 1);
    EXPECT_EQ(log_.seeks, (std::vector<std::int64_t>{1000}));
    EXPECT_EQ(control_.Position(), 15);
}

TEST_F(MediaMciEngineTest, SeeksInTheCurrentTimeFormat) {
    OpenAsPlayer(Write("i.wav", Pcm8Mono()));
    // Playing first creates the engine; without one, a seek in a sound would not reach the log.
    control_.SetCommand("Play");
    control_.SetCommand("set time format samples");
    // 11025 samples at 22050 per second are 500 ms. In 8-bit mono a sample is one byte, so the
    // same place reads 11025 in bytes too.
    control_.SetCommand("seek to 11025");
    EXPECT_EQ(control_.Error(), 0);
    ASSERT_EQ(log_.seeks, (std::vector<std::int64_t>{500}));
    EXPECT_EQ(control_.Position(), 11025);
    control_.SetCommand("set time format milliseconds");
    EXPECT_EQ(Ask("status position"), "500");
    control_.SetCommand("set time format bytes");
    EXPECT_EQ(Ask("status position"), "11025");
    control_.SetCommand("Seek to start");
    control_.SetCommand("seek to end");
    // In bytes now: 22050 of 44100 is half of the 2 s, so the engine gets 1000. Start and end
    // before it gave 0 and 2000.
    control_.SetPosition(22050);
    EXPECT_EQ(log_.seeks, (std::vector<std::int64_t>{500, 0, 2000, 1000}));

    // Bad targets are refused before anything moves.
    const std::pair<const char*, int> refused[] = {
        {"seek to 44101", mcierr::kOutOfRange},
        {"seek to -5", mcierr::kNoInteger},
        {"seek to soon", mcierr::kNoInteger},
        {"seek to 99999999999999999999", mcierr::kNoInteger},
        {"seek to 999999999999", mcierr::kOutOfRange},
        {"seek to", mcierr::kUnrecognizedKeyword},
        {"seek", mcierr::kMissingParameter}};
    for (const auto& [command, error] : refused) {
        control_.SetCommand(command);
        EXPECT_EQ(control_.Error(), error) << command;
    }
    EXPECT_EQ(log_.seeks.size(), 4u);
    EXPECT_EQ(control_.Position(), 22050);
}

// The device type is checked before an engine is sought, so these give the unsupported error
// although a factory is available, and none is made.
TEST_F(MediaMciEngineTest, VideoOnlyCommandsOnSound) {
    OpenAsPlayer(Write("j.mid", TwoTrackMidi()));
    for (const char* command :
         {"Play fullscreen", "setaudio stream to 1", "status palette handle"}) {
        control_.SetCommand(command);
        EXPECT_EQ(control_.Error(), mcierr::kUnsupportedFunction) << command;
    }
    EXPECT_EQ(log_.made, 0);
}

TEST_F(MediaMciEngineTest, FactoryThatCannotPlayLeavesTheDeviceNotReady) {
    int asked = 0;
    // Replaces the factory installed by SetUp. A null engine means that it cannot play the file:
    // "Play" then fails, the file stays open and stopped, and one "Play" asks the factory just
    // once.
    control_.SetEngineFactory([&](const PlaybackRequest&, PlaybackEvents) {
        ++asked;
        return std::unique_ptr<PlaybackEngine>();
    });
    OpenAsPlayer(Write("k.wav", Pcm8Mono()));
    control_.SetCommand("Play");
    EXPECT_EQ(control_.Error(), mcierr::kDeviceNotReady);
    EXPECT_EQ(control_.Mode(), "stopped");
    EXPECT_FALSE(control_.HasEngine());
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace kv::media
