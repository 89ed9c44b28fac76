/*
 * Runs an animation control through opening, decoding, stepping, playing, painting and copying.
 * MakeAnimation builds pictures and encodes them to FLIC bytes, so each test still holds the
 * source frames and can compare what the control shows by checksum. Plays advance only while
 * events run, so WaitFor and RunEvents spin a local event loop, and Recorder logs the control's
 * signals for the checks that follow. A Recorder must be attached before SetPlay, because some
 * signals arrive inside that call. Timing checks use lower bounds taken from frame times and loose
 * upper ones, so a slow machine may skip frames without failing them.
 */
#include "platform/media/VBAnimation.h"

#include "fixtures/FlicFixtures.h"
#include "support/TestDir.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace kv::media {
namespace {

using test::EncodeFlic;
using test::FlicPicture;
using test::FlicPixels;
using test::FlicTestFrames;
using test::FlicWriteOptions;

// Only a failing wait takes this long: WaitFor returns soon after its condition holds.
constexpr int kWaitLimitMs = 10'000;
// A play ends no later than this after its last frame's time, however loaded the machine.
constexpr qint64 kEndMarginMs = 1'500;

// Pairs the encoded file with the pictures it was made from, so a test can damage or cut the bytes
// and still know what each intact frame should look like.
struct Animation {
    std::vector<FlicPicture> frames;
    std::vector<std::uint8_t> bytes;
};

// FLC speeds are milliseconds; FLI speeds are 1/70 s.
Animation MakeAnimation(bool flc, int width, int height, int count, std::uint32_t speed,
                        std::vector<FlicPixels> pixels = {}) {
    // An FLC speed of 10 gives 10 ms a frame, while an FLI speed of 7 gives 7/70 s, or 100 ms.
    // `pixels` picks the encoding frame by frame; left empty, it is passed on empty.
    FlicWriteOptions options = FlicWriteOptions::Sized(flc, width, height);
    options.speed = speed;
    options.pixels = std::move(pixels);
    Animation animation;
    animation.frames = FlicTestFrames(width, height, count, !flc);
    animation.bytes = EncodeFlic(options, animation.frames);
    return animation;
}

QRgb Colour(const FlicPicture& picture, int entry) {
    // The palette is a flat run of red, green and blue bytes, three to an entry: entry 250 is read
    // from bytes 750 to 752. The entry is not range-checked.
    const auto at = static_cast<std::size_t>(entry) * 3;
    return qRgb(picture.palette[at], picture.palette[at + 1], picture.palette[at + 2]);
}

// Folds in the four bytes of a pixel, lowest first, by xor and then multiply, as FNV-1a does. The
// multiply makes the order of pixels count, and unsigned overflow simply wraps.
std::uint64_t Mix(std::uint64_t hash, QRgb pixel) {
    for (int shift = 0; shift < 32; shift += 8) {
        hash = (hash ^ ((pixel >> shift) & 0xFF)) * 1099511628211u;
    }
    return hash;
}

// Walks row by row, the order in which the other overload reads its flat pixel array, and starts
// from the same number; both must stay in step or equal pictures would differ. Alpha is forced to
// opaque so the image format does not matter. The size is not part of the hash.
std::uint64_t Checksum(const QImage& image) {
    std::uint64_t hash = 14695981039346656037u;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            hash = Mix(hash, image.pixel(x, y) | 0xFF000000u);
        }
    }
    return hash;
}

// The source picture in the colours of `colours` (its own palette, or another frame's).
std::uint64_t Checksum(const FlicPicture& picture, const FlicPicture& colours) {
    // Each pixel is an index, looked up in the palette of `colours`. Passing a different frame
    // there gives the picture as it looks when the palette is not followed.
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        hash = Mix(hash, Colour(colours, picture.pixels[i]) | 0xFF000000u);
    }
    return hash;
}

// Runs the event loop until `done` holds or the limit passes; true when it held.
bool WaitFor(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    // A condition that already holds returns at once, without letting any event run.
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll; // checks the condition between events, never spins
    // The condition is evaluated many times and once more after the loop, so it should have no
    // side effects and should stay true once it has become true.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    limit.start(limitMs);
    poll.start(5);
    loop.exec();
    // Asked again rather than remembered, so a condition that comes true just as the limit passes
    // still counts as held.
    return done();
}

// Lets events run for `ms` without any condition.
void RunEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the signals of one control.
struct Recorder {
    // The lambdas hold `this` and the connections have no context object, so they last as long as
    // the control. The recorder must therefore stay where it is, and the control must not signal
    // after the recorder is gone.
    explicit Recorder(VBAnimation& control) {
        QObject::connect(&control, &VBAnimation::FrameChange, [this, &control](int frame) {
            frames.push_back(frame);
            // Once the play is over, the loop count includes the loop this frame ended.
            const int loops = control.LoopsPlayed() - (control.Play() ? 0 : 1);
            // Gives frames of successive loops one rising number. With 6 frames and 2 loops, the
            // last frame arrives with LoopsPlayed() at 2 and Play() already false, so it counts as
            // 1 * 6 + 5 = 11. Outside a play the one is subtracted as well, so only plays give
            // useful positions; the stepping test reads `frames` instead.
            positions.push_back(loops * control.FrameCount() + frame);
        });
        QObject::connect(&control, &VBAnimation::PlayEnd, [this] { ++ends; });
        QObject::connect(&control, &VBAnimation::PlayError,
                         [this](const QString& reason) { errors.push_back(reason); });
    }
    std::vector<int> frames;
    std::vector<int> positions; // loops before this frame's loop × frame count + frame
    // Counts PlayEnd, which is sent for a play that reached its end, not for one that was stopped
    // or failed.
    int ends = 0;
    std::vector<QString> errors;
};

// --- decoding --------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    bool flc;
    int width;
    int height;
    FlicPixels kind; // of every frame after the first
};

class MediaAnimationFrames : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MediaAnimationFrames, EveryFrameShowsTheSourcePictureInItsOwnColours) {
    const DecodeCase& param = GetParam();
    std::vector<FlicPixels> kinds(40, param.kind);
    // The first frame has no earlier picture to build on, so its encoding is left to the encoder
    // whatever kind the case asks for.
    kinds[0] = FlicPixels::Auto;
    const Animation animation = MakeAnimation(param.flc, param.width, param.height, 40, 5, kinds);

    VBAnimation control;
    // Both options are needed to compare with the source: without cycling the colours stay those
    // of frame 0, and without all colours the reserved entries are replaced.
    control.SetColourCycling(true);
    control.SetUseAllColours(true);
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "fixture")) << control.LastError().toStdString();
    EXPECT_EQ(control.FileName(), "fixture");
    ASSERT_EQ(control.FrameCount(), 40);
    EXPECT_EQ(control.FrameWidth(), param.width);
    EXPECT_EQ(control.FrameHeight(), param.height);

    // Forwards, then backwards (stepping back decodes forward from a kept frame).
    std::vector<int> order;
    for (int frame = 0; frame < 40; ++frame) {
        order.push_back(frame);
    }
    for (int frame = 39; frame >= 0; --frame) {
        order.push_back(frame);
    }
    // The turn at the end asks for frame 39 twice running, so setting the frame that is already
    // current has to succeed too.
    for (const int frame : order) {
        ASSERT_TRUE(control.SetCurrentFrame(frame));
        ASSERT_EQ(control.CurrentFrame(), frame);
        const QImage image = control.CurrentImage();
        ASSERT_EQ(image.size(), QSize(param.width, param.height));
        const FlicPicture& source = animation.frames[static_cast<std::size_t>(frame)];
        EXPECT_EQ(Checksum(image), Checksum(source, source)) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MediaAnimationFrames,
    ::testing::Values(DecodeCase{"FlcChanges", true, 32, 20, FlicPixels::Delta},
                      DecodeCase{"FlcOddWidthChanges", true, 33, 17, FlicPixels::Delta},
                      DecodeCase{"FlcWholeRuns", true, 32, 20, FlicPixels::ByteRun},
                      DecodeCase{"FlcRaw", true, 24, 10, FlicPixels::Copy},
                      DecodeCase{"FliChanges", false, 32, 20, FlicPixels::Delta},
                      DecodeCase{"FliOddWidthChanges", false, 31, 9, FlicPixels::Delta},
                      DecodeCase{"FliWholeRuns", false, 32, 20, FlicPixels::ByteRun}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(MediaAnimationOpen, FileNameOpensAndAnEmptyNameCloses) {
    // The name is bytes as stored: one that is not UTF-8 opens like any other.
    const Animation animation = MakeAnimation(false, 40, 30, 6, 7);
    const test::TestDir dir;
    const QByteArray path =
        QByteArray::fromStdString(dir.Write("w\xE4lk.fli", animation.bytes).string());

    VBAnimation control;
    ASSERT_TRUE(control.SetFileName(path)) << control.LastError().toStdString();
    EXPECT_EQ(control.FileName(), path);
    EXPECT_EQ(control.FrameCount(), 6);
    EXPECT_EQ(control.sizeHint(), QSize(40, 30));
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_DOUBLE_EQ(control.DesignSpeed(), 100.0); // 7/70 s
    EXPECT_DOUBLE_EQ(control.CurrentSpeed(), 100.0);
    EXPECT_FALSE(control.Play());
    EXPECT_FALSE(control.Pause());

    // An empty name counts as success, unlike a file that cannot be opened, and leaves the control
    // with no frames and a null image.
    EXPECT_TRUE(control.SetFileName(""));
    EXPECT_EQ(control.FileName(), "");
    EXPECT_EQ(control.FrameCount(), 0);
    EXPECT_TRUE(control.CurrentImage().isNull());
    // With nothing open, asking for a play leaves the flag false instead of starting one.
    control.SetPlay(true);
    EXPECT_FALSE(control.Play());
}

TEST(MediaAnimationOpen, DamagedFilesAreRefusedWithAReason) {
    const Animation animation = MakeAnimation(true, 32, 20, 8, 10);
    const test::TestDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The header takes 128 bytes, so the cuts at 60 and 128 leave part of a header and a full
    // header with no frame behind it.
    std::vector<Case> cases = {
        {"empty", {}},
        {"half a header", {animation.bytes.begin(), animation.bytes.begin() + 60}},
        {"header only", {animation.bytes.begin(), animation.bytes.begin() + 128}},
        {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'n', 'i', 'm', 'a', 't', 'i', 'o', 'n'}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const QByteArray path =
            QByteArray::fromStdString(dir.Write("bad.flc", item.bytes).string());
        // A fresh control for each case, so an error text left by an earlier case cannot satisfy
        // the LastError check.
        VBAnimation control;
        EXPECT_FALSE(control.SetFileName(path));
        EXPECT_EQ(control.FileName(), "");
        EXPECT_FALSE(control.LastError().isEmpty());
        EXPECT_EQ(control.FrameCount(), 0);
        control.SetPlay(true);
        EXPECT_FALSE(control.Play());

        // The same bytes must be refused from memory as well, and the name passed in must not
        // stick after the refusal.
        EXPECT_FALSE(control.OpenBytes(item.bytes, "memory"));
        EXPECT_EQ(control.FileName(), "");
    }
    VBAnimation control;
    EXPECT_FALSE(
        control.SetFileName(QByteArray::fromStdString((dir.path() / "none.flc").string())));
    EXPECT_FALSE(control.LastError().isEmpty());
}

// Where frame `frame` starts in an encoded animation.
std::size_t FrameOffset(const std::vector<std::uint8_t>& bytes, int frame) {
    // Frames follow the 128-byte header, each beginning with its own length as four little-endian
    // bytes, so adding the lengths hops from frame to frame. Asking for the frame count itself
    // gives the start of the ring frame after the last picture: for 12 frames, FrameOffset(bytes,
    // 12). Each frame hopped over must be whole, since nothing checks the bounds.
    std::size_t at = 128;
    for (int i = 0; i < frame; ++i) {
        at += bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
    }
    return at;
}

TEST(MediaAnimationOpen, AFileCutInsideAFrameIsRefused) {
    const Animation animation = MakeAnimation(true, 32, 20, 12, 2);
    // Keeps frames 0 to 4 and the first 20 bytes of frame 5, which is its 16-byte header and a
    // little of its first chunk. The refusal has to come from opening, before any frame is asked
    // for.
    std::vector<std::uint8_t> cut(animation.bytes.begin(),
                                  animation.bytes.begin() +
                                      static_cast<long>(FrameOffset(animation.bytes, 5) + 20));
    VBAnimation control;
    EXPECT_FALSE(control.OpenBytes(cut, "cut.flc"));
    EXPECT_FALSE(control.LastError().isEmpty());
    EXPECT_EQ(control.FrameCount(), 0);
}

TEST(MediaAnimationOpen, AFileCutInsideItsRingFramePlaysEveryFrame) {
    const Animation animation = MakeAnimation(true, 32, 20, 12, 2);
    // The same 20-byte cut, but in the ring frame, which only leads from the last picture back to
    // the first. All 12 pictures are whole, so the file must open and a single loop must end
    // without an error.
    std::vector<std::uint8_t> cut(animation.bytes.begin(),
                                  animation.bytes.begin() +
                                      static_cast<long>(FrameOffset(animation.bytes, 12) + 20));
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(cut, "ring.flc")) << control.LastError().toStdString();
    Recorder recorder(control);
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return !control.Play(); }));
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(control.CurrentFrame(), 11);
}

TEST(MediaAnimationOpen, ADamagedFrameStopsThePlayWithAReason) {
    const Animation animation = MakeAnimation(true, 32, 20, 12, 2);
    std::vector<std::uint8_t> damaged = animation.bytes;
    // The first chunk of frame 6 claims far more bytes than its frame holds.
    const std::size_t chunk = FrameOffset(damaged, 6) + 16;
    // This is the third byte of the chunk's little-endian size, so the claimed size becomes at
    // least 0x7F * 65536 = 8,323,072 bytes. The frame's own length is untouched, which is why the
    // file still opens and the damage shows only when the play reaches the frame.
    damaged[chunk + 2] = 0x7F;
    VBAnimation control;
    control.SetColourCycling(true);
    control.SetUseAllColours(true);
    ASSERT_TRUE(control.OpenBytes(damaged, "damaged.flc")) << control.LastError().toStdString();
    Recorder recorder(control);
    std::vector<std::string> order;
    QObject::connect(&control, &VBAnimation::PlayError, [&] { order.push_back("error"); });
    QObject::connect(&control, &VBAnimation::playFinished, [&](PlayEndReason reason) {
        order.push_back(PlayEndReasonWord(reason).toStdString());
    });
    control.SetPlay(true);
    EXPECT_EQ(control.WaitForPlayFinished(kWaitLimitMs), PlayEndReason::Error);
    EXPECT_FALSE(control.Play());
    EXPECT_EQ(recorder.ends, 0);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_FALSE(recorder.errors[0].isEmpty());
    // One entry is the literal pushed for PlayError, the other the word for the reason given by
    // playFinished. As the recorder saw exactly one error, each signal came once.
    EXPECT_EQ(order, (std::vector<std::string>{"error", "error"}));
    // The control stands on the frame that failed, not on the last good one.
    EXPECT_EQ(control.CurrentFrame(), 6);

    // The frames before the damage still show as they should.
    ASSERT_TRUE(control.SetCurrentFrame(5));
    EXPECT_EQ(Checksum(control.CurrentImage()), Checksum(animation.frames[5], animation.frames[5]));
}

// --- the ends of plays -------------------------------------------------------------------

TEST(MediaAnimationPlayEnd, EachPlayEndsOnceForItsReason) {
    // 12 frames of 10 ms: a play of 120 ms.
    const Animation animation = MakeAnimation(true, 32, 20, 12, 10);
    using R = PlayEndReason;
    // `run` drives the control and `reasons` lists what playFinished must report, in order and
    // with nothing extra.
    struct Case {
        const char* name;
        std::function<void(VBAnimation&)> run;
        std::vector<R> reasons;
    };
    const Case cases[] = {
        {"to the end",
         [](VBAnimation& c) {
             c.SetPlay(true);
             c.WaitForPlayFinished(kWaitLimitMs);
         },
         {R::End}},
        {"stopped and played again",
         [](VBAnimation& c) {
             // The first play is ended by the flag and reports Stopped. The fourth call comes
             // while the second play is running and must neither end it nor begin another, or a
             // third reason would appear.
             c.SetPlay(true);
             c.SetPlay(false);
             c.SetPlay(true);
             c.SetPlay(true);
             c.WaitForPlayFinished(kWaitLimitMs);
         },
         {R::Stopped, R::End}},
        {"paused far longer than the play, then on to the end",
         [](VBAnimation& c) {
             c.SetPlay(true);
             c.SetPause(true);
             // 400 ms of events against a 120 ms play: if paused time counted, the play would be
             // over before it was resumed.
             RunEvents(400);
             EXPECT_TRUE(c.PlayWatch().Held());
             c.SetPause(false);
             c.WaitForPlayFinished(kWaitLimitMs);
         },
         {R::End}},
        {"another file while paused",
         [&](VBAnimation& c) {
             // Opening a file ends the held play with Closed. The SetPlay(false) after it finds
             // nothing to stop and must not add a Stopped.
             c.SetPlay(true);
             c.SetPause(true);
             c.OpenBytes(animation.bytes, "again.flc");
             c.SetPlay(false);
         },
         {R::Closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VBAnimation control;
        ASSERT_TRUE(control.OpenBytes(animation.bytes, "ends.flc"));
        std::vector<R> reasons;
        int ends = 0;
        QObject::connect(&control, &VBAnimation::playFinished,
                         [&](R reason) { reasons.push_back(reason); });
        QObject::connect(&control, &VBAnimation::PlayEnd, [&] { ++ends; });
        c.run(control);
        EXPECT_EQ(reasons, c.reasons);
        // PlayEnd is the narrower signal: it must match only the End reasons, while playFinished
        // reports every one of them.
        EXPECT_EQ(ends, std::count(c.reasons.begin(), c.reasons.end(), R::End));
        // Catches a play that was begun but never accounted for, which the list of reasons alone
        // would not show.
        EXPECT_EQ(control.PlayWatch().PlaysBegun(), control.PlayWatch().PlaysEnded());
    }
}

// --- stepping ---------------------------------------------------------------------------

TEST(MediaAnimationSteps, BackFromFrameZeroIsTheLastFrameAndOnFromTheLastIsZero) {
    const Animation animation = MakeAnimation(true, 32, 20, 24, 10);
    VBAnimation control;
    control.SetColourCycling(true);
    control.SetUseAllColours(true);
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "steps.flc"));
    Recorder recorder(control);

    ASSERT_TRUE(control.PreviousFrame());
    EXPECT_EQ(control.CurrentFrame(), 23);
    EXPECT_EQ(Checksum(control.CurrentImage()),
              Checksum(animation.frames[23], animation.frames[23]));
    ASSERT_TRUE(control.NextFrame());
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_EQ(Checksum(control.CurrentImage()), Checksum(animation.frames[0], animation.frames[0]));
    // Steps made by hand send FrameChange just as a play does, once for each step and with the
    // frame wrapped to.
    EXPECT_EQ(recorder.frames, (std::vector<int>{23, 0}));

    // Only PreviousFrame and NextFrame wrap. SetCurrentFrame refuses anything outside 0 to 23 and
    // leaves the current frame alone.
    for (const int bad : {-1, 24, 1000}) {
        EXPECT_FALSE(control.SetCurrentFrame(bad));
        EXPECT_EQ(control.CurrentFrame(), 0);
    }
}

TEST(MediaAnimationSteps, SteppingBackDecodesOnlyFromTheNearestKeptFrame) {
    const Animation animation = MakeAnimation(true, 32, 20, 40, 10);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "steps.flc"));
    // Going to the end first lets the control pass, and keep, the frames that the steps back rely
    // on.
    ASSERT_TRUE(control.SetCurrentFrame(39));
    const long before = control.FramesDecoded();
    ASSERT_TRUE(control.SetCurrentFrame(35)); // frame 32 is kept: three frames on from it
    // Frames 33, 34 and 35 are decoded on top of kept frame 32. Starting over from frame 0 would
    // cost far more, so this count fails if the spacing of the kept frames changes.
    EXPECT_EQ(control.FramesDecoded() - before, 3);
    ASSERT_TRUE(control.SetCurrentFrame(16)); // kept itself
    EXPECT_EQ(control.FramesDecoded() - before, 3);
}

TEST(MediaAnimationSteps, LoadIntoMemoryDecodesEveryFrameOnceAndStepsWithoutDecoding) {
    const Animation animation = MakeAnimation(false, 32, 20, 30, 2, {});
    VBAnimation control;
    // Set before opening, so the decoding happens inside OpenBytes and the count taken after it
    // already covers all 30 frames.
    control.SetLoadIntoMemory(true);
    EXPECT_TRUE(control.LoadIntoMemory());
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "memory.fli"));
    const long decoded = control.FramesDecoded();
    EXPECT_GE(decoded, 30);
    // Jumps both ways, so neither decoding forward nor the kept frames could explain a count that
    // does not move.
    for (const int frame : {29, 3, 17, 0, 28, 1}) {
        ASSERT_TRUE(control.SetCurrentFrame(frame));
    }
    EXPECT_EQ(control.FramesDecoded(), decoded);

    control.SetLoadIntoMemory(false);
    // Going to 29 first makes the move to 28 a step back, which has to decode once the frames are
    // no longer served from memory.
    ASSERT_TRUE(control.SetCurrentFrame(29));
    ASSERT_TRUE(control.SetCurrentFrame(28)); // now decoded again from frame 16
    EXPECT_GT(control.FramesDecoded(), decoded);
}

// --- options ----------------------------------------------------------------------------

TEST(MediaAnimationOptions, ColourCyclingFollowsEachFramesPaletteOrKeepsTheFirst) {
    const Animation animation = MakeAnimation(true, 32, 20, 8, 10);
    VBAnimation control;
    control.SetUseAllColours(true);
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "cycle.flc"));
    ASSERT_TRUE(control.SetCurrentFrame(5));
    const FlicPicture& frame5 = animation.frames[5];
    EXPECT_FALSE(control.ColourCycling());
    // With cycling off, frame 5 shows its own pixels in the palette of frame 0.
    EXPECT_EQ(Checksum(control.CurrentImage()), Checksum(frame5, animation.frames[0]));

    control.SetColourCycling(true);
    // The option takes effect on the frame already showing, without setting the frame again.
    EXPECT_EQ(Checksum(control.CurrentImage()), Checksum(frame5, frame5));
    // The rotating entries really differ between the two palettes.
    EXPECT_NE(Checksum(frame5, frame5), Checksum(frame5, animation.frames[0]));
}

TEST(MediaAnimationOptions, ReservedEntriesShowAnAnimationColourUnlessAllColoursAreUsed) {
    const Animation animation = MakeAnimation(true, 32, 20, 4, 10);
    const FlicPicture& frame0 = animation.frames[0];
    // Frame 0 has its moving block in reserved entry 250 at the top left.
    ASSERT_EQ(frame0.pixels[1 * 32 + 1], 250);
    const int plain = static_cast<int>(frame0.pixels[10 * 32 + 20]);
    ASSERT_TRUE(plain >= 10 && plain < 246);

    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "reserved.flc"));
    const QImage kept = control.CurrentImage();
    const QRgb shown = kept.pixel(1, 1) | 0xFF000000u;
    EXPECT_NE(shown, Colour(frame0, 250));
    // Which entry stands in for 250 is left open; the test asks only that the colour comes from
    // entries 10 to 245 of the same palette.
    bool amongOthers = false;
    for (int entry = 10; entry < 246; ++entry) {
        amongOthers = amongOthers || Colour(frame0, entry) == shown;
    }
    EXPECT_TRUE(amongOthers);
    // A pixel that uses an unreserved entry must keep its exact colour.
    EXPECT_EQ(kept.pixel(20, 10) | 0xFF000000u, Colour(frame0, plain));

    control.SetUseAllColours(true);
    EXPECT_EQ(control.CurrentImage().pixel(1, 1) | 0xFF000000u, Colour(frame0, 250));
    EXPECT_EQ(Checksum(control.CurrentImage()), Checksum(frame0, frame0));
}

// --- playing ----------------------------------------------------------------------------

class MediaAnimationLoops : public ::testing::TestWithParam<int> {};

TEST_P(MediaAnimationLoops, PlayRunsTheSetLoopsInRealTimeThenSignalsTheEnd) {
    const int loops = GetParam();
    const Animation animation = MakeAnimation(true, 32, 20, 6, 20);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "loops.flc"));
    Recorder recorder(control);
    control.SetLoopCount(loops);
    EXPECT_EQ(control.LoopCount(), loops);

    QElapsedTimer clock;
    // Started before the play, so the measured time can only be longer than the play itself and
    // the lower bound below stays valid.
    clock.start();
    control.SetPlay(true);
    EXPECT_TRUE(control.Play());
    ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }));
    const qint64 took = clock.elapsed();

    EXPECT_EQ(recorder.ends, 1);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_FALSE(control.Play());
    EXPECT_EQ(control.LoopsPlayed(), loops);
    EXPECT_EQ(control.CurrentFrame(), 5);
    // Frames are never shown ahead of their time, and the end comes with the last one.
    EXPECT_GE(took, loops * 6 * 20);
    EXPECT_LE(took, loops * 6 * 20 + kEndMarginMs);
    ASSERT_FALSE(recorder.positions.empty());
    EXPECT_EQ(recorder.positions.back(), (loops - 1) * 6 + 5);
    // A late timer may skip frames, so the test asks only that positions keep rising, not that
    // every one appears. A frame shown twice or out of order would fail.
    for (std::size_t i = 1; i < recorder.positions.size(); ++i) {
        EXPECT_GT(recorder.positions[i], recorder.positions[i - 1]);
    }

    // No more frames after the end.
    const std::size_t shown = recorder.frames.size();
    RunEvents(100);
    EXPECT_EQ(recorder.frames.size(), shown);
    EXPECT_EQ(recorder.ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, MediaAnimationLoops, ::testing::Values(1, 2, 3));

TEST(MediaAnimationPlay, AReplayFromTheLastFrameStartsAgainAtZero) {
    const Animation animation = MakeAnimation(false, 32, 20, 5, 1);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "again.fli"));
    Recorder recorder(control);
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return recorder.ends == 1; }));
    ASSERT_EQ(control.CurrentFrame(), 4);

    recorder.frames.clear();
    control.SetPlay(true);
    // No event has run since SetPlay, so frame 0 must be signalled inside the call. The rewind
    // causes this signal: a play begun on frame 0 does not report that frame, as the stall past
    // the end shows.
    ASSERT_FALSE(recorder.frames.empty());
    EXPECT_EQ(recorder.frames.front(), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.ends == 2; }));
    EXPECT_EQ(control.CurrentFrame(), 4);
}

TEST(MediaAnimationPlay, TheEndHandlerMayStartTheNextPlay) {
    const Animation animation = MakeAnimation(true, 16, 8, 4, 5);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "replay.flc"));
    int ends = 0;
    QObject::connect(&control, &VBAnimation::PlayEnd, [&] {
        // Starts a new play from inside the signal that ends the old one, twice, and lets the
        // third end stand. The control must already count as stopped when it sends PlayEnd;
        // otherwise SetPlay(true) would change nothing and `ends` would stay at 1.
        if (++ends < 3) {
            control.SetPlay(true);
        }
    });
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return ends == 3; }));
    EXPECT_FALSE(control.Play());
}

TEST(MediaAnimationPlay, AFasterCurrentSpeedEndsTheSamePlaySooner) {
    const Animation animation = MakeAnimation(true, 32, 20, 10, 100);
    VBAnimation fast;
    VBAnimation slow;
    ASSERT_TRUE(fast.OpenBytes(animation.bytes, "fast.flc"));
    ASSERT_TRUE(slow.OpenBytes(animation.bytes, "slow.flc"));
    Recorder fastSeen(fast);
    Recorder slowSeen(slow);
    fast.SetPlay(true);
    slow.SetPlay(true);
    // Changed while playing, as the speed slider does.
    fast.SetCurrentSpeed(5);
    slow.SetCurrentSpeed(400);
    EXPECT_DOUBLE_EQ(fast.CurrentSpeed(), 5.0);
    EXPECT_DOUBLE_EQ(slow.CurrentSpeed(), 400.0);
    EXPECT_DOUBLE_EQ(fast.DesignSpeed(), 100.0);

    ASSERT_TRUE(WaitFor([&] { return fastSeen.ends > 0; }));
    EXPECT_EQ(fast.CurrentFrame(), 9);
    // The slow play needs 4 s for its loop; it is still on its way.
    EXPECT_TRUE(slow.Play());
    EXPECT_EQ(slowSeen.ends, 0);
    EXPECT_LT(slow.CurrentFrame(), 9);
    EXPECT_LT(slowSeen.frames.size(), fastSeen.frames.size());
    // Ends the play while slowSeen still exists, because locals are destroyed in reverse order and
    // the recorder goes before its control.
    slow.SetPlay(false);
}

TEST(MediaAnimationPlay, AStalledPlayCatchesUpWithItsRealTime) {
    const Animation animation = MakeAnimation(true, 16, 8, 50, 10);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "stall.flc"));
    Recorder recorder(control);
    // Four loops of 500 ms leave plenty of play after the 200 ms stall, so the catching up is not
    // cut short by the end.
    control.SetLoopCount(4);
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return !recorder.positions.empty(); }));
    const int before = recorder.positions.back();
    const std::size_t seen = recorder.positions.size();

    // The user-interface thread is busy for 200 ms: 20 frames fall due meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(WaitFor([&] { return recorder.positions.size() > seen; }));
    // The very next frame shown must be the one now due, not the first one missed. Positions are
    // compared because a loop may turn over meanwhile: 20 frames on from position 45 is 65, which
    // shows as frame 15.
    EXPECT_GE(recorder.positions[seen] - before, 20);
    control.SetPlay(false);
}

TEST(MediaAnimationPlay, AStallPastTheEndShowsTheLastFrameAndEndsAtOnce) {
    const Animation animation = MakeAnimation(true, 16, 8, 6, 20);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "late.flc"));
    Recorder recorder(control);
    control.SetPlay(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the whole loop's time
    ASSERT_TRUE(WaitFor([&] { return recorder.ends > 0; }));
    // The loop lasts 120 ms and the thread sleeps for 300 ms, so by the first event only the last
    // frame is left to show. Skipped frames are not signalled.
    EXPECT_EQ(recorder.frames, std::vector<int>{5});
    EXPECT_EQ(recorder.positions, std::vector<int>{5});
    EXPECT_EQ(control.LoopsPlayed(), 1);
}

TEST(MediaAnimationPlay, PauseHoldsTheFrameUntilThePlayGoesOn) {
    const Animation animation = MakeAnimation(true, 32, 20, 20, 50);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "pause.flc"));
    Recorder recorder(control);
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return !recorder.frames.empty(); }));

    control.SetPause(true);
    EXPECT_TRUE(control.Pause());
    // A paused play still counts as playing; the two flags are independent.
    EXPECT_TRUE(control.Play());
    const int held = control.CurrentFrame();
    const std::size_t shown = recorder.frames.size();
    RunEvents(300); // six frames' time
    EXPECT_EQ(control.CurrentFrame(), held);
    EXPECT_EQ(recorder.frames.size(), shown);

    control.SetPause(false);
    EXPECT_FALSE(control.Pause());
    ASSERT_TRUE(WaitFor([&] { return recorder.ends == 1; }));
    EXPECT_EQ(control.CurrentFrame(), 19);
}

TEST(MediaAnimationPlay, ClearingThePlayFlagStopsOnTheCurrentFrame) {
    const Animation animation = MakeAnimation(true, 32, 20, 20, 50);
    VBAnimation control;
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "stop.flc"));
    Recorder recorder(control);
    control.SetPlay(true);
    ASSERT_TRUE(WaitFor([&] { return !recorder.frames.empty(); }));
    control.SetPlay(false);
    const int stopped = control.CurrentFrame();
    const std::size_t shown = recorder.frames.size();
    // Four frames' time, enough for a timer left running to show itself.
    RunEvents(200);
    EXPECT_FALSE(control.Play());
    EXPECT_EQ(control.CurrentFrame(), stopped);
    EXPECT_EQ(recorder.frames.size(), shown);
    // Stopping is not reaching the end, so PlayEnd stays silent.
    EXPECT_EQ(recorder.ends, 0);
}

// --- painting and copying ----------------------------------------------------------------

TEST(MediaAnimationPicture, TheControlPaintsTheFrameScaledToItsSize) {
    const Animation animation = MakeAnimation(true, 32, 20, 6, 10);
    VBAnimation control;
    control.SetUseAllColours(true);
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "paint.flc"));
    ASSERT_TRUE(control.SetCurrentFrame(3));
    const QImage frame = control.CurrentImage();

    // The image is compared at its own size and at double size.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        control.resize(32 * scale, 20 * scale);
        const QImage painted = control.grab().toImage();
        ASSERT_EQ(painted.size(), QSize(32 * scale, 20 * scale));
        int differing = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb want = frame.pixel(x, y) | 0xFF000000u;
                // Samples one pixel inside each enlarged block: at scale 2, column 3 is read at 3
                // * 2 + 1 = 7. The match must be exact, so scaling that blends neighbouring
                // colours into these pixels would fail.
                const QRgb got = painted.pixel(x * scale + scale / 2, y * scale + scale / 2);
                // Counted rather than checked one by one, so a bad paint gives one number out of
                // 640 pixels instead of a flood of failures.
                differing += (got | 0xFF000000u) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(MediaAnimationPicture, CopyPutsTheCurrentFrameOnTheClipboard) {
    const Animation animation = MakeAnimation(false, 32, 20, 6, 3);
    VBAnimation control;
    // With no animation open there is no frame to copy, and the call says so by returning false.
    EXPECT_FALSE(control.CopyToClipboard());
    ASSERT_TRUE(control.OpenBytes(animation.bytes, "copy.fli"));
    ASSERT_TRUE(control.SetCurrentFrame(4));
    ASSERT_TRUE(control.CopyToClipboard());
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(32, 20));
    // Compared with what the control shows, not with the source picture, because the colour
    // options are left as they are by default and may alter it. The checksum ignores alpha, so a
    // change of format on the clipboard does no harm.
    EXPECT_EQ(Checksum(copied), Checksum(control.CurrentImage()));
}

} // namespace
} // namespace kv::media
