/*
 * Drives QTMovie with clips made by ffmpeg and with movie files built byte by byte, from opening
 * and stepping to playing, drawing and failing. Opening a file settles its size, times and error
 * code without an engine; a frame step, a play or a draw is what brings the engine in, and
 * HasEngine tells the two states apart. Ends of a play arrive as signals while events run, so the
 * tests count them in a lambda and wait on the count. Times are in units of the movie's own time
 * scale, not in milliseconds.
 */
#include "platform/media/QTMovie.h"

#include "GivenSoundOutputs.h"
#include "fixtures/MovieFixtures.h"
#include "platform/media/EngineDisposal.h"
#include "support/EventWait.h"
#include "support/TestDir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kv::media;
namespace fx = kv::fixtures;

namespace {

// An upper limit, not an expected time: a wait returns once its condition holds, so a generous
// value costs time just when a test fails.
constexpr int kWaitMs = 10'000;
// A play ends no later than this after the clip's own end, however loaded the machine.
constexpr qint64 kEndMarginMs = 1'500;

// A one-second test picture with a tone, made by ffmpeg.
struct ClipKind {
    const char* name;
    const char* file;
    // Feeds both the ffmpeg picture source and the expected frame length in FrameTime. The Mpg
    // entry repeats it as "-r 25" in its codec arguments, so the two have to change together.
    int framesPerSecond;
    QStringList codecArguments;
};

// The order matters: tests outside the clip suite take index 0 as the Mov clip and index 1 as the
// Mpg clip.
const ClipKind kClips[] = {
    {"Mov", "clip.mov", 10, {"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
    {"Mpg", "clip.mpg", 25, {"-c:v", "mpeg1video", "-r", "25", "-c:a", "mp2", "-f", "mpeg"}},
};

// Returns the path of the new clip, or an empty array when ffmpeg fails. ADD_FAILURE marks the
// test as failed but does not stop it, so a caller has to check the result or the open that
// follows.
QByteArray MakeClip(const kv::test::TestDir& dir, const ClipKind& clip) {
    const QByteArray out = QByteArray::fromStdString((dir.path() / clip.file).string());
    QStringList arguments = {
        "-v",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        QString("testsrc=duration=1:size=64x48:rate=%1").arg(clip.framesPerSecond),
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=440:duration=1:sample_rate=44100"};
    // ffmpeg applies options to the file named after them, so the codec choices must stand behind
    // both inputs and directly before the output path.
    arguments << clip.codecArguments << QFile::decodeName(out);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    // A false result covers a timeout as well as a program that could not be started; in the
    // latter case the error text below is empty.
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return QByteArray();
    }
    return out;
}

bool WaitUntil(const std::function<bool()>& done, int milliseconds = kWaitMs) {
    return kv::test::WaitUntil(done, milliseconds);
}

// Lets the movie run for `milliseconds` of its events.
void RunEvents(int milliseconds) {
    QEventLoop loop;
    // Set before exec, since exec blocks until this quit arrives. A plain sleep would hold back
    // the movie's timers and signals, and a movie wrongly left running could go unnoticed.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The movie's open as the players do it: video information, then one frame step to learn
// the length of a frame.
std::int64_t LoadLikeThePlayers(QTMovie& movie) {
    // Returns the time after one step from 0, which is the length of a frame in movie units. A
    // result of 0 means that the video information could not be read. The step also leaves the
    // engine started.
    VBVideoInfo video;
    if (VBGetVideoInfo(movie, video) != 0) {
        return 0;
    }
    movie.SetCurrentTime(0);
    movie.FrameStep(1);
    return movie.CurrentTime();
}

// Tells a decoded test picture from a blank one: the first pixel with unequal red, green and blue
// is enough. A black, white or grey frame gives false, and so does a null image, which has no
// rows.
bool HasColour(const QImage& frame) {
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue()) {
                return true;
            }
        }
    }
    return false;
}

class MediaMovieClip : public ::testing::TestWithParam<ClipKind> {
protected:
    void SetUp() override {
        path_ = MakeClip(dir_, GetParam());
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests below
        // can rely on a clip that exists.
        ASSERT_FALSE(path_.isEmpty());
        // Set before the file is opened, so that the results do not depend on the sound outputs of
        // the machine.
        movie_.SetHeadlessMedia(true);
        movie_.SetFileName(path_);
    }

    // Integer division, so the exact comparisons below need a time scale that the frame rate
    // divides: at 600 units a second, 10 frames a second give 60 units a frame.
    std::int64_t FrameTime() const { return movie_.TimeScale() / GetParam().framesPerSecond; }

    // Members are destroyed in reverse order, so the movie goes before the directory that holds
    // its file. Keep dir_ declared first.
    kv::test::TestDir dir_;
    QByteArray path_;
    QTMovie movie_;
};

TEST_P(MediaMovieClip, OpensFromTheReaderWithoutTheEngine) {
    EXPECT_EQ(movie_.OpenResult(), 0);
    EXPECT_EQ(movie_.FileName(), path_);
    EXPECT_EQ(movie_.NaturalSize(), QSize(64, 48));
    ASSERT_GT(movie_.TimeScale(), 0);
    // The encoded length need not be exactly one second. The tolerance of 0.15 s is one and a half
    // frames at 10 frames a second and just under four at 25.
    EXPECT_NEAR(static_cast<double>(movie_.Duration()) / movie_.TimeScale(), 1.0, 0.15);
    EXPECT_EQ(movie_.CurrentTime(), 0);
    EXPECT_EQ(movie_.Rate(), 0.0);

    VBVideoInfo video;
    EXPECT_EQ(VBGetVideoInfo(movie_, video), 0);
    EXPECT_EQ(video.width, 64);
    EXPECT_EQ(video.height, 48);
    VBSoundInfo sound;
    EXPECT_EQ(VBGetSoundInfo(movie_, sound), 0);
    EXPECT_EQ(sound.sampleRateHz, 44100.0);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_GT(VBGetMovieDataSize(movie_, 0, movie_.Duration()), 0u);

    // With no engine yet, the movie itself has to keep the time it is given and report it
    // unchanged.
    movie_.SetCurrentTime(movie_.Duration() / 2);
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration() / 2);
    EXPECT_FALSE(movie_.HasEngine());
}

TEST_P(MediaMovieClip, StepsFramesForwardAndBack) {
    const std::int64_t frameTime = LoadLikeThePlayers(movie_);
    ASSERT_TRUE(movie_.HasEngine());
    // The measured step must match the length computed from the clip's frame rate; the positions
    // below are multiples of it.
    EXPECT_EQ(frameTime, FrameTime());
    EXPECT_EQ(movie_.Rate(), 0.0);
    const QImage frame = movie_.CurrentFrame();
    ASSERT_EQ(frame.size(), QSize(64, 48));
    EXPECT_TRUE(HasColour(frame));

    movie_.FrameStep(1);
    EXPECT_EQ(movie_.CurrentTime(), 2 * frameTime);
    movie_.FrameStep(-1);
    EXPECT_EQ(movie_.CurrentTime(), frameTime);
    movie_.FrameStep(-1);
    EXPECT_EQ(movie_.CurrentTime(), 0);
    // Before the first frame there is nothing; the players wrap to the end themselves.
    movie_.FrameStep(-1);
    EXPECT_EQ(movie_.CurrentTime(), 0);

    // The last-frame button: the time stands at the end, and one step back is the last frame.
    int ends = 0;
    // Counts ends to show that reaching the end by seeking or stepping is not a play that ended;
    // the count must still be 0 after the moves below.
    QObject::connect(&movie_, &QTMovie::MovieEnded, [&] { ++ends; });
    movie_.SetCurrentTime(movie_.Duration());
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration());
    movie_.FrameStep(1);
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration());
    movie_.FrameStep(-1);
    // Frames are named by their start time. With ten frames in one second the last one starts at
    // nine tenths, one frame length before the duration.
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration() - frameTime);
    EXPECT_EQ(ends, 0);

    movie_.SetCurrentTime(5 * frameTime);
    EXPECT_EQ(movie_.CurrentTime(), 5 * frameTime);
    movie_.FrameStep(1);
    EXPECT_EQ(movie_.CurrentTime(), 6 * frameTime);
}

TEST_P(MediaMovieClip, VolumeOfTheMovieScaleReachesTheEngine) {
    movie_.SetVolume(64); // kept until the engine starts
    // The optional stays empty while there is no engine, although the movie has already taken the
    // volume.
    EXPECT_FALSE(movie_.EngineVolume());
    movie_.FrameStep(1);
    ASSERT_TRUE(movie_.EngineVolume());
    // The movie scale runs to 256 and the engine takes percent: 64 * 100 / 256 = 25. In the table
    // below 999 is held to 256 first and so gives 100.
    EXPECT_DOUBLE_EQ(*movie_.EngineVolume(), 25.0);
    const std::pair<int, double> volumes[] = {{256, 100.0}, {128, 50.0}, {0, 0.0}, {999, 100.0}};
    for (const auto& [given, percent] : volumes) {
        movie_.SetVolume(given);
        // A change is queued to the engine, never waited for.
        EXPECT_TRUE(WaitUntil([&] { return movie_.EngineVolume() == percent; })) << given;
    }
}

TEST_P(MediaMovieClip, PlaysToTheEndAndSignalsIt) {
    // Done before the clock starts, so that the time to load the clip does not count as play time.
    ASSERT_EQ(VBPrerollMovie(movie_, 0, movie_.PreferredRate()), 0);
    int ends = 0;
    QObject::connect(&movie_, &QTMovie::MovieEnded, [&] { ++ends; });
    QElapsedTimer clock;
    clock.start();
    movie_.SetRate(movie_.PreferredRate());
    EXPECT_EQ(movie_.Rate(), 1.0);
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
    // It ended with the clip, in real time, not on some later event of the engine.
    const qint64 took = clock.elapsed();
    const qint64 clipMs = movie_.Duration() * 1000 / movie_.TimeScale();
    // For a clip of 1000 ms the play has to take between 800 and 2500 ms. The lower bound catches
    // a movie that rushes through its frames, the upper one an end reported late.
    EXPECT_GE(took, clipMs * 8 / 10);
    EXPECT_LE(took, clipMs + kEndMarginMs);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(movie_.Rate(), 0.0);
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration());

    // A play from the end is over at once.
    movie_.SetRate(1.0);
    // The counter is not reset between plays, so this waits for the second end and the replay
    // below for the third.
    ASSERT_TRUE(WaitUntil([&] { return ends > 1; }));
    EXPECT_EQ(movie_.Rate(), 0.0);

    // A replay starts again from time 0, as the players do it.
    movie_.SetCurrentTime(0);
    EXPECT_EQ(movie_.CurrentTime(), 0);
    movie_.SetRate(movie_.PreferredRate());
    ASSERT_TRUE(WaitUntil([&] { return ends > 2; }));
    EXPECT_EQ(movie_.CurrentTime(), movie_.Duration());
}

TEST_P(MediaMovieClip, RateZeroStopsUntilPlayedAgain) {
    int ends = 0;
    QObject::connect(&movie_, &QTMovie::MovieEnded, [&] { ++ends; });
    // At half speed the clip lasts two seconds.
    movie_.SetRate(0.5);
    EXPECT_EQ(movie_.Rate(), 0.5);
    // Waits until the time has moved, so that the pause falls inside a running play and not before
    // its first frame.
    ASSERT_TRUE(WaitUntil([&] { return movie_.CurrentTime() > 0; }));
    movie_.SetRate(0.0);
    EXPECT_EQ(movie_.Rate(), 0.0);
    const std::int64_t stoppedAt = movie_.CurrentTime();
    // Longer than the rest of the clip: a movie still running would end meanwhile.
    RunEvents(2500);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(movie_.CurrentTime(), stoppedAt);
    // Shows that the pause came before the end; without this, the unchanged time above could be
    // that of a movie already finished.
    EXPECT_LT(movie_.CurrentTime(), movie_.Duration());

    movie_.SetRate(2.0);
    EXPECT_EQ(movie_.Rate(), 2.0);
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
}

TEST_P(MediaMovieClip, DrawsTheFrameAtTheViewOffsets) {
    movie_.resize(100, 80);
    movie_.SetViewOffsets(10, 20);
    // The first draw starts the engine, which brings the first frame.
    EXPECT_FALSE(movie_.HasEngine());
    // Rendering the widget into a pixmap runs its paint code without a window on screen. The frame
    // itself comes later through events, hence the wait.
    movie_.grab();
    ASSERT_TRUE(WaitUntil([&] { return !movie_.CurrentFrame().isNull(); }));
    EXPECT_TRUE(movie_.HasEngine());
    EXPECT_EQ(movie_.CurrentTime(), 0);
    const QImage frame = movie_.CurrentFrame();
    // Both images are brought to the same pixel format, so that their raw pixel values can be
    // compared.
    const QImage shown = movie_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The offsets shift the frame without scaling it: frame pixel (5, 5) lands on (15, 25), and
    // the last one, (63, 47), on (73, 67), still inside the 100 by 80 widget.
    EXPECT_EQ(shown.pixel(10 + 5, 20 + 5), frame.convertToFormat(QImage::Format_RGB32).pixel(5, 5));
    EXPECT_EQ(shown.pixel(10 + 63, 20 + 47),
              frame.convertToFormat(QImage::Format_RGB32).pixel(63, 47));
}

// The clip's name becomes the end of the test name, so it must be unique and made of characters
// googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Clips, MediaMovieClip, ::testing::ValuesIn(kClips),
                         [](const auto& info) { return std::string(info.param.name); });

QByteArray WriteMovie(const kv::test::TestDir& dir, const std::string& name,
                      const fx::Bytes& bytes) {
    return QByteArray::fromStdString(dir.Write(name, bytes).string());
}

TEST(MediaMovieVr, ReportsItsOpenErrorAndNeverPlays) {
    fx::QtMovieSpec byController;
    byController.userData = {{"ctyp", "qtvr"}};
    // Two separate marks of a VR movie: a controller type in the user data of an otherwise
    // ordinary movie, and a track of type "pano". Either one alone must lead to the refusal.
    const std::pair<const char*, fx::Bytes> shapes[] = {
        {"controller type", fx::MakeMovie(byController)},
        {"panorama track", fx::Cat({fx::Atom("moov", fx::Cat({fx::TimeHeader("mvhd", 600, 600, 0),
                                                              fx::Trak("pano", {}, 600, 600)})),
                                    fx::Atom("mdat", fx::Bytes(16, 0))})},
    };
    kv::test::TestDir dir;
    for (const auto& [what, bytes] : shapes) {
        SCOPED_TRACE(what);
        QTMovie movie;
        movie.SetHeadlessMedia(true);
        movie.SetFileName(WriteMovie(dir, "vr.mov", bytes));
        EXPECT_EQ(movie.OpenResult(), kv::formats::kQtVrOpenError);
        VBVideoInfo video;
        EXPECT_EQ(VBGetVideoInfo(movie, video), kv::formats::kQtVrOpenError);
        EXPECT_EQ(VBPrerollMovie(movie, 0, 1.0), kv::formats::kQtVrOpenError);
        movie.SetRate(1.0);
        movie.FrameStep(1);
        EXPECT_EQ(movie.Rate(), 0.0);
        EXPECT_EQ(movie.CurrentTime(), 0);
        // A draw starts the engine for a good movie. Here it must not, even after pending events
        // have had 50 ms to run.
        movie.grab();
        RunEvents(50);
        EXPECT_FALSE(movie.HasEngine());
    }
}

TEST(MediaMovieOpen, UnreadableFilesFailWithoutAnEngine) {
    kv::test::TestDir dir;
    const ClipKind& mov = kClips[0];
    const QByteArray good = MakeClip(dir, mov);
    ASSERT_FALSE(good.isEmpty());
    const std::string whole = kv::test::ReadWholeFile(good.toStdString());
    // ffmpeg puts the movie header after the data: the first half has none.
    const std::string half = whole.substr(0, whole.size() / 2);
    fx::Bytes noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // Computed from the index and not drawn at random, so a failure comes back with the same
        // bytes in the next run.
        noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    }
    // The noise goes under both extensions to reach both kinds of reading. The last path is just
    // put together and not written, so that file does not exist.
    const QByteArray files[] = {
        QByteArray::fromStdString(dir.Write("half.mov", half).string()),
        WriteMovie(dir, "noise.mov", noise),
        WriteMovie(dir, "noise.mpg", noise),
        WriteMovie(dir, "empty.mov", {}),
        QByteArray::fromStdString((dir.path() / "missing.mov").string()),
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.toStdString());
        QTMovie movie;
        movie.SetHeadlessMedia(true);
        movie.SetFileName(file);
        EXPECT_EQ(movie.OpenResult(), kMovieOpenFailed);
        VBVideoInfo video;
        EXPECT_EQ(VBGetVideoInfo(movie, video), kMovieOpenFailed);
        movie.SetRate(1.0);
        EXPECT_EQ(movie.Rate(), 0.0);
        EXPECT_FALSE(movie.HasEngine());
    }
}

TEST(MediaMovieOutput, WithoutAnOutputThePicturePlaysAloneToTheEnd) {
    // Stands in for the probe of the machine's outputs and reports none. It is declared before the
    // movie, so it outlives it.
    const kv::media::GivenSoundOutputs none(kv::media::SoundOutputs{});
    kv::test::TestDir dir;
    QTMovie movie; // not headless: the outputs of this machine count, and none opens
    movie.SetFileName(MakeClip(dir, kClips[0]));
    ASSERT_EQ(movie.OpenResult(), 0);
    int ends = 0;
    QObject::connect(&movie, &QTMovie::MovieEnded, [&] { ++ends; });
    QElapsedTimer clock;
    ASSERT_EQ(VBPrerollMovie(movie, 0, 1.0), 0);
    clock.start();
    movie.SetRate(1.0);
    EXPECT_EQ(movie.Rate(), 1.0);
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
    // The picture keeps its own clock.
    const qint64 clipMs = movie.Duration() * 1000 / movie.TimeScale();
    // The clip has a sound track but nothing to play it on. The lower bound shows that the picture
    // still runs at clip speed with no sound to keep time by.
    EXPECT_GE(clock.elapsed(), clipMs * 8 / 10);
    EXPECT_LE(clock.elapsed(), clipMs + kEndMarginMs);
    EXPECT_EQ(movie.CurrentTime(), movie.Duration());
    EXPECT_FALSE(movie.CurrentFrame().isNull());
}

TEST(MediaMovieOpen, DamagedDataEndsThePlayWithoutAHang) {
    // The header reads well, the data behind it is no picture at all.
    kv::test::TestDir dir;
    fx::QtMovieSpec shape;
    shape.frames = 10;
    shape.duration = 600;
    shape.frameBytes = 8;
    // Ten frames of 8 bytes fill exactly these 80 bytes, so the sizes in the header agree with the
    // data and the open succeeds; the damage shows up in decoding.
    shape.mdatBytes = 80;
    QTMovie movie;
    movie.SetHeadlessMedia(true);
    int ends = 0;
    QObject::connect(&movie, &QTMovie::MovieEnded, [&] { ++ends; });
    movie.SetFileName(WriteMovie(dir, "damaged.mov", fx::MakeMovie(shape)));
    ASSERT_EQ(movie.OpenResult(), 0);
    movie.SetRate(1.0);
    // Nothing decodes, so the play runs out at once and ends like any other.
    ASSERT_TRUE(WaitUntil([&] { return ends > 0; }));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(movie.Rate(), 0.0);
    // The time goes to the end although no picture was decoded, so a player sees the same state as
    // after a normal play, and a further step stays there.
    EXPECT_EQ(movie.CurrentTime(), movie.Duration());
    movie.FrameStep(1);
    EXPECT_EQ(movie.CurrentTime(), movie.Duration());
}

TEST(MediaMovieLibrary, RecordsNeedTheirSizeAndDataSizeSpreadsOverTime) {
    kv::test::TestDir dir;
    fx::QtMovieSpec shape; // 100 frames of 1000 bytes over 6000 units
    QTMovie movie;
    movie.SetFileName(WriteMovie(dir, "m.mov", fx::MakeMovie(shape)));
    ASSERT_EQ(movie.OpenResult(), 0);
    EXPECT_EQ(movie.TimeScale(), 600);
    EXPECT_EQ(movie.Duration(), 6000);

    VBVideoInfo video;
    // The record carries its own size, and a call refuses one whose size does not fit with
    // kMovieParamError. A freshly made record has the right size, as the second sound query shows.
    video.size = 4;
    EXPECT_EQ(VBGetVideoInfo(movie, video), kMovieParamError);
    VBSoundInfo sound;
    sound.size = 0;
    EXPECT_EQ(VBGetSoundInfo(movie, sound), kMovieParamError);
    sound = VBSoundInfo{};
    EXPECT_EQ(VBGetSoundInfo(movie, sound), 0);
    EXPECT_EQ(sound.sampleRateHz, 0.0); // no sound track

    EXPECT_EQ(VBGetMovieDataSize(movie, 0, 6000), 100'000u);
    EXPECT_EQ(VBGetMovieDataSize(movie, 0, 3000), 50'000u);
    // The size is a share of the data by time: 100 frames of 1000 bytes make 100,000, and the
    // stretch from 4500 to 6000 is a quarter of the 6000 units, so 25,000.
    EXPECT_EQ(VBGetMovieDataSize(movie, 4500, 6000), 25'000u);
    EXPECT_EQ(VBGetMovieDataSize(movie, 0, 0), 0u);
    EXPECT_FALSE(movie.HasEngine());
}

TEST(MediaMovieControl, VolumeKeepsTheMovieScaleAndOwnSizeTakesTheMovieSize) {
    QTMovie movie;
    // Pairs of given and kept volume: values outside 0 to 256 move to the nearer bound, so 300 is
    // kept as 256 and -5 as 0. No file has to be open.
    const std::pair<int, int> volumes[] = {{0, 0}, {128, 128}, {256, 256}, {300, 256}, {-5, 0}};
    for (const auto& [given, kept] : volumes) {
        movie.SetVolume(given);
        EXPECT_EQ(movie.Volume(), kept) << given;
    }
    kv::test::TestDir dir;
    fx::QtMovieSpec shape;
    shape.videoSpec.width = 120;
    shape.videoSpec.height = 90;
    movie.resize(10, 10);
    movie.SetFileName(WriteMovie(dir, "m.mov", fx::MakeMovie(shape)));
    // Opening leaves the widget's size alone; turning on the own size resizes it at once to that
    // of the movie already open.
    EXPECT_EQ(movie.size(), QSize(10, 10));
    movie.SetOwnSize(true);
    EXPECT_EQ(movie.size(), QSize(120, 90));
    // An empty name takes the place of the open movie: the result becomes an error and the old
    // duration is gone.
    movie.SetFileName(QByteArray());
    EXPECT_EQ(movie.OpenResult(), kMovieOpenFailed);
    EXPECT_EQ(movie.Duration(), 0);
}

} // namespace

namespace {

TEST(MediaMovieEngine, UnplayableMovieFailsThePlayWithTheEnginesWords) {
    // The reader takes the header; the engine finds nothing it can decode in it.
    kv::test::TestDir dir;
    fx::QtMovieSpec shape;
    // A codec name the engine has no decoder for. The reader does not check it, so the open
    // succeeds and the error first appears when the play is asked for.
    shape.videoSpec.codec = "zzzz";
    shape.videoSpec.compressorName = "Nothing";
    shape.frames = 10;
    shape.duration = 600;
    shape.frameBytes = 8;
    shape.mdatBytes = 80;
    QTMovie movie;
    movie.SetHeadlessMedia(true);
    std::vector<PlayEndReason> ends;
    QObject::connect(&movie, &QTMovie::playFinished,
                     [&](PlayEndReason reason) { ends.push_back(reason); });
    movie.SetFileName(WriteMovie(dir, "unplayable.mov", fx::MakeMovie(shape)));
    ASSERT_EQ(movie.OpenResult(), 0);
    EXPECT_FALSE(movie.SetRate(1.0));
    EXPECT_EQ(movie.Rate(), 0.0);
    EXPECT_EQ(movie.Error(), kMovieOpenFailed);
    EXPECT_FALSE(movie.ErrorText().isEmpty());
    EXPECT_FALSE(movie.PlayWatch().Running());
    // A play that could not begin has no end either, so playFinished stays silent and the caller
    // learns of the failure from SetRate and Error.
    EXPECT_TRUE(ends.empty());
    // A good movie after it plays through the same engine.
    movie.SetFileName(MakeClip(dir, kClips[0]));
    EXPECT_TRUE(movie.SetRate(1.0));
    EXPECT_EQ(movie.Error(), 0);
    EXPECT_EQ(movie.ErrorText(), "");
    EXPECT_EQ(movie.WaitForPlayFinished(kWaitMs), PlayEndReason::End);
}

TEST(MediaMovieEngine, EachPlayEndsOnceForItsReason) {
    kv::test::TestDir dir;
    const QByteArray clip = MakeClip(dir, kClips[0]);
    QTMovie movie;
    movie.SetHeadlessMedia(true);
    std::vector<PlayEndReason> ends;
    int movieEnds = 0;
    QObject::connect(&movie, &QTMovie::playFinished,
                     [&](PlayEndReason reason) { ends.push_back(reason); });
    // MovieEnded stands for the natural end alone, while playFinished also reports stopped and
    // closed plays; the final counts are therefore 1 and 3.
    QObject::connect(&movie, &QTMovie::MovieEnded, [&] { ++movieEnds; });
    movie.SetFileName(clip);
    // Played through: the end, once.
    ASSERT_TRUE(movie.SetRate(1.0));
    EXPECT_EQ(movie.WaitForPlayFinished(kWaitMs), PlayEndReason::End);
    // Paused and rewound (the players' stop), then played and paused several times.
    movie.SetCurrentTime(0);
    ASSERT_TRUE(movie.SetRate(1.0));
    movie.SetRate(0.0);
    ASSERT_TRUE(movie.SetRate(1.0));
    movie.SetRate(0.0);
    // A pause holds the play without finishing it, and a later SetRate resumes the same one. The
    // rewind to 0 that follows turns the held play into a stopped one.
    EXPECT_TRUE(movie.PlayWatch().Held());
    movie.SetCurrentTime(0);
    // Played and replaced by another file.
    ASSERT_TRUE(movie.SetRate(1.0));
    movie.SetFileName(clip);
    EXPECT_EQ(ends, (std::vector<PlayEndReason>{PlayEndReason::End, PlayEndReason::Stopped,
                                                PlayEndReason::Closed}));
    EXPECT_EQ(movieEnds, 1);
    // SetRate(1.0) is called four times, but the second call after the rewind resumes a held play,
    // which leaves three plays begun.
    EXPECT_EQ(movie.PlayWatch().PlaysBegun(), 3);
}

TEST(MediaMovieEngine, AlternatingMoviesLoadIntoOneEngine) {
    kv::test::TestDir dir;
    const QByteArray clips[] = {MakeClip(dir, kClips[0]), MakeClip(dir, kClips[1])};
    QTMovie movie;
    movie.SetHeadlessMedia(true);
    // Earlier tests may have made engines in the same process, so the test compares the count with
    // this starting value.
    const int madeBefore = EnginesMade();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        movie.SetFileName(clips[i % 2]);
        ASSERT_EQ(VBPrerollMovie(movie, 0, 1.0), 0);
        // The first frame of this movie is on show.
        ASSERT_TRUE(WaitUntil([&] { return !movie.CurrentFrame().isNull(); }));
        EXPECT_TRUE(HasColour(movie.CurrentFrame()));
    }
    EXPECT_EQ(EnginesMade() - madeBefore, 1);
    // Engines of earlier tests may still be on their way out. Waiting for them makes the live
    // count below that of this movie alone.
    ASSERT_TRUE(WaitForEngineDisposals(kWaitMs));
    EXPECT_EQ(LiveEngines(), 1);
}

} // namespace
