/*
 * Checks an animation player by comparing what it shows with the pictures that were encoded for
 * it. In most tests an Animation generates frames and encodes them, OpenIn hands the bytes to the
 * player, and Advance, Tick or a stepping call then moves it, with CurrentFrame telling which
 * source picture to compare. Advance moves by one step and ignores time, while Tick turns elapsed
 * milliseconds into steps, so the loop rules and the timing rules are tested apart. Counters for
 * decoded and kept frames show how a picture was reached, which the pixels alone can't tell.
 */
#include "platform/formats/flic/FlicPlayer.h"

#include "fixtures/FlicFixtures.h"
#include "platform/formats/core/Bytes.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

using test::EncodeFlic;
using test::FlicPicture;
using test::FlicTestFrames;
using test::FlicWriteOptions;

// Generator and encoder options must agree on this size. One frame has 30 x 14 = 420 pixels, the
// figure the memory budget test sets as its limit.
constexpr int kWidth = 30;
constexpr int kHeight = 14;

// An animation kept alive beside the player that reads it.
struct Animation {
    // Source pictures in file order: frames[n] is what the player must show while CurrentFrame()
    // is n.
    std::vector<FlicPicture> frames;
    // The encoded file. A test may patch it between two opens, because OpenIn builds its source
    // from the current contents.
    std::vector<std::uint8_t> bytes;

    // The speed goes into the file as given, and its unit depends on the kind: milliseconds in an
    // FLC, seventieths of a second in an FLI. The default 50 is therefore 50 ms per frame, while 7
    // in an FLI is 100 ms.
    explicit Animation(int count, std::uint32_t speed = 50, bool flc = true) {
        frames = FlicTestFrames(kWidth, kHeight, count, !flc);
        FlicWriteOptions options = FlicWriteOptions::Sized(flc, kWidth, kHeight);
        options.speed = speed;
        bytes = EncodeFlic(options, frames);
    }
    // Makes a new source for each call and gives it to the player, so one animation can be opened
    // many times. The name is just a label: an FLI opened under "test.flc" is still recognised by
    // its content.
    bool OpenIn(FlicPlayer& player) const {
        return player.OpenSource(std::make_unique<MemorySource>(bytes), "test.flc");
    }
};

// The palette is a flat run of red, green and blue values, so entry 33 sits at positions 99, 100
// and 101.
FlicColour ColourOf(const FlicPicture& picture, int entry) {
    return {picture.palette[entry * 3u], picture.palette[entry * 3u + 1],
            picture.palette[entry * 3u + 2]};
}

// Opening alone must decode frame 0 and set the defaults: one loop, not playing, and a current
// speed equal to the stored one.
TEST(FlicPlayer, OpeningReportsTheAnimationsProperties) {
    const Animation animation(7, 40);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player)) << player.LastError();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.FileName(), "test.flc");
    EXPECT_EQ(player.FrameCount(), 7);
    EXPECT_EQ(player.FrameWidth(), kWidth);
    EXPECT_EQ(player.FrameHeight(), kHeight);
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_DOUBLE_EQ(player.DesignSpeed(), 40.0);
    EXPECT_DOUBLE_EQ(player.CurrentSpeed(), 40.0);
    EXPECT_EQ(player.LoopCount(), 1);
    EXPECT_FALSE(player.Playing());
    EXPECT_TRUE(player.Pixels() == animation.frames[0].pixels);

    // The player is still open here, so this also checks that a second open replaces the kind and
    // speed of the first.
    const Animation fli(3, 7, false);
    ASSERT_TRUE(fli.OpenIn(player)) << player.LastError();
    EXPECT_EQ(player.Kind(), FlicKind::Fli);
    // 7 / 70 s = 100 ms.
    EXPECT_DOUBLE_EQ(player.DesignSpeed(), 100.0); // seven jiffies
}

// The cases run on one player in sequence, so each open also has to cope with the state left by
// the one before.
TEST(FlicPlayer, FileNameOpensAndClosesAndAFailedOpenReadsBackEmpty) {
    const Animation animation(4);
    test::TestDir dir;
    const auto good = dir.Write("walk.flc", animation.bytes);
    // 200 bytes are more than a FLIC header, so the refusal comes from the wrong magic number and
    // not from the length.
    const auto bad = dir.Write("bad.fli", std::string(200, 'x'));
    FlicPlayer player;
    ASSERT_TRUE(player.SetFileName(good.string())) << player.LastError();
    EXPECT_EQ(player.FileName(), good.string());
    EXPECT_EQ(player.FrameCount(), 4);

    // A failed open also drops the animation that was open before: the name must not go on showing
    // the old file.
    EXPECT_FALSE(player.SetFileName(bad.string()));
    EXPECT_EQ(player.FileName(), "");
    EXPECT_FALSE(player.IsOpen());
    EXPECT_NE(player.LastError().find("not an FLI or FLC"), std::string::npos);
    EXPECT_FALSE(player.SetFileName((dir.path() / "missing.flc").string()));
    EXPECT_FALSE(player.LastError().empty());
    // Half of the bytes still hold a whole header, so opening gets as far as the frames and must
    // report the one that is cut.
    const auto cut =
        dir.Write("cut.flc",
                  std::span<const std::uint8_t>(animation.bytes).first(animation.bytes.size() / 2));
    EXPECT_FALSE(player.SetFileName(cut.string()));
    EXPECT_NE(player.LastError().find("file ends inside frame"), std::string::npos)
        << player.LastError();

    // Reopened so that the empty name below has something to close. Closing counts as success,
    // hence true although nothing is open afterwards.
    ASSERT_TRUE(player.SetFileName(good.string()));
    EXPECT_TRUE(player.SetFileName(""));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.FrameCount(), 0);
    EXPECT_TRUE(player.Pixels().empty());
}

// With 4 frames and 3 loops, steps 0 to 2 show frames 1 to 3 and step 3 wraps to frame 0 as
// LoopEnded. The same happens at step 7, and step 11 ends the play without wrapping.
TEST(FlicPlayer, LoopsAreCountedAndThePlayEndsOnTheLastFrame) {
    const Animation animation(4);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player));
    player.SetLoopCount(3);
    player.SetPlay(true);
    std::vector<FlicStep> steps;
    // The limit of 20 keeps a player that never stops from hanging the test; 12 steps are
    // expected.
    for (int i = 0; i < 20 && player.Playing(); ++i) {
        steps.push_back(player.Advance());
        // LoopEnded also puts a picture on the canvas, frame 0 of the next loop, so its pixels are
        // compared as well. PlayEnded leaves the last frame in place.
        if (steps.back() == FlicStep::Shown || steps.back() == FlicStep::LoopEnded) {
            const auto frame = static_cast<std::size_t>(player.CurrentFrame());
            ASSERT_TRUE(player.Pixels() == animation.frames[frame].pixels) << frame;
        }
    }
    // Every loop holds each of the 4 frames for one step.
    ASSERT_EQ(steps.size(), 12u);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), FlicStep::LoopEnded), 2);
    EXPECT_EQ(steps[3], FlicStep::LoopEnded);
    EXPECT_EQ(steps[7], FlicStep::LoopEnded);
    EXPECT_EQ(steps.back(), FlicStep::PlayEnded);
    EXPECT_EQ(player.LoopsPlayed(), 3);
    EXPECT_EQ(player.CurrentFrame(), 3);
    EXPECT_FALSE(player.Playing());
    // Once the play has ended, a further step reports Idle and must not start another loop.
    EXPECT_EQ(player.Advance(), FlicStep::Idle);

    // Playing again from the last frame replays whole loops from frame 0.
    player.SetLoopCount(1);
    player.SetPlay(true);
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_TRUE(player.Pixels() == animation.frames[0].pixels);
    // Starts at 1 because the call that returns PlayEnded leaves the loop without being counted:
    // three shown frames plus that call make 4.
    int advances = 1;
    while (player.Advance() != FlicStep::PlayEnded && advances < 20) {
        ++advances;
    }
    EXPECT_EQ(advances, 4);

    // A loop count below one is raised to 1.
    player.SetLoopCount(0);
    EXPECT_EQ(player.LoopCount(), 1);
}

// With one frame there is nothing to move to, yet each step must still close a loop: the first of
// two reports LoopEnded and the second PlayEnded.
TEST(FlicPlayer, SingleFrameAnimationEndsAfterItsLoops) {
    const Animation animation(1);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player));
    player.SetLoopCount(2);
    player.SetPlay(true);
    EXPECT_EQ(player.Advance(), FlicStep::LoopEnded);
    EXPECT_EQ(player.Advance(), FlicStep::PlayEnded);
    EXPECT_TRUE(player.Pixels() == animation.frames[0].pixels);
}

// Time adds up across Tick calls, and a frame is shown whenever a full frame time has gathered.
// The expected frame numbers carry on from one block to the next, so the order of the blocks
// matters.
TEST(FlicPlayer, TimingFollowsTheCurrentSpeed) {
    const Animation animation(10, 50);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player));
    EXPECT_FALSE(player.FrameDue(1000)); // not playing
    EXPECT_EQ(player.Tick(1000).framesShown, 0);
    player.SetPlay(true);
    // FrameDue only asks about a given elapsed time and uses none of it up: after asking about 50
    // ms, Tick(49) still shows nothing and leaves 1 ms to wait.
    EXPECT_FALSE(player.FrameDue(49));
    EXPECT_TRUE(player.FrameDue(50));
    EXPECT_EQ(player.Tick(49).framesShown, 0);
    EXPECT_DOUBLE_EQ(player.MsUntilNextFrame(), 1.0);
    EXPECT_EQ(player.Tick(1).framesShown, 1);
    EXPECT_EQ(player.CurrentFrame(), 1);

    // Changing the current speed leaves the stored design speed alone. At 25 ms per frame, 50 ms
    // show two frames, from 1 to 3.
    player.SetCurrentSpeed(25);
    EXPECT_DOUBLE_EQ(player.DesignSpeed(), 50.0);
    EXPECT_TRUE(player.FrameDue(25));
    EXPECT_EQ(player.Tick(50).framesShown, 2);
    EXPECT_EQ(player.CurrentFrame(), 3);

    player.SetCurrentSpeed(200);
    EXPECT_EQ(player.Tick(199).framesShown, 0);
    EXPECT_EQ(player.Tick(1).framesShown, 1);

    // Paused time is not saved up. If the 10000 ms counted, the Tick(200) after the pause would
    // show more than one frame.
    player.SetPause(true);
    EXPECT_FALSE(player.FrameDue(10000));
    EXPECT_EQ(player.Tick(10000).framesShown, 0);
    EXPECT_EQ(player.CurrentFrame(), 4);
    player.SetPause(false);
    EXPECT_EQ(player.Tick(200).framesShown, 1);

    // Zero is raised to 1 ms, so a frame never takes no time at all.
    player.SetCurrentSpeed(0);
    EXPECT_DOUBLE_EQ(player.CurrentSpeed(), 1.0);
}

// The expected counts depend on the order of the ticks: 60000 ms reach the end of the first loop,
// 40 ms show the rest of the second, and the last 10 ms end the play.
TEST(FlicPlayer, TickReportsTheEndOfPlayAndALongStallDropsFrames) {
    const Animation animation(5, 10);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player));
    player.SetLoopCount(2);
    player.SetPlay(true);
    // A stall of a minute plays at most one pass, not 6000 frames.
    const FlicTickResult stalled = player.Tick(60000);
    // Five steps go through frames 1, 2, 3, 4 and back to 0, so the return to frame 0 counts as
    // shown and closes loop one.
    EXPECT_EQ(stalled.framesShown, 5);
    EXPECT_EQ(stalled.loopsEnded, 1);
    EXPECT_FALSE(stalled.playEnded);
    EXPECT_EQ(player.CurrentFrame(), 0);
    // Exactly four frames in 40 ms proves that the time left over from the stall was thrown away;
    // had it been kept, this call would have run to the end of the play.
    const FlicTickResult rest = player.Tick(40);
    EXPECT_EQ(rest.framesShown, 4);
    EXPECT_FALSE(rest.playEnded);
    const FlicTickResult end = player.Tick(10);
    EXPECT_TRUE(end.playEnded);
    // The final step just waits out the last frame's time, so it ends the play without showing a
    // picture.
    EXPECT_EQ(end.framesShown, 0);
    EXPECT_FALSE(player.Playing());
}

// Stepping treats the frames as a ring, but a direct jump does not: 6 and -1 are refused, and the
// current frame stays as it was.
TEST(FlicPlayer, SteppingWrapsAtBothEnds) {
    const Animation animation(6);
    FlicPlayer player;
    ASSERT_TRUE(animation.OpenIn(player));
    ASSERT_TRUE(player.PreviousFrame());
    EXPECT_EQ(player.CurrentFrame(), 5);
    EXPECT_TRUE(player.Pixels() == animation.frames[5].pixels);
    ASSERT_TRUE(player.NextFrame());
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_TRUE(player.Pixels() == animation.frames[0].pixels);
    EXPECT_FALSE(player.SetCurrentFrame(6));
    EXPECT_FALSE(player.SetCurrentFrame(-1));
    EXPECT_EQ(player.CurrentFrame(), 0);
}

TEST(FlicPlayer, SteppingBackDecodesFromTheNearestKeptFrame) {
    const Animation animation(20);
    FlicPlayer player;
    // Set before opening, so that frames 0, 4, 8, 12 and 16 are kept while the run to frame 19
    // decodes them.
    player.SetKeyFrameInterval(4);
    ASSERT_TRUE(animation.OpenIn(player));
    ASSERT_TRUE(player.SetCurrentFrame(19));
    for (const int kept : {0, 4, 8, 12, 16}) {
        EXPECT_TRUE(player.IsKept(kept)) << kept;
    }
    EXPECT_EQ(player.KeptFrameCount(), 5u);
    // Every frame reached by stepping back equals the straight decode, and only the
    // frames from the kept one below are decoded again.
    for (int frame = 18; frame >= 0; --frame) {
        // The counter runs on for the whole life of the player, so the cost of a step is a
        // difference.
        const long before = player.FramesDecoded();
        ASSERT_TRUE(player.PreviousFrame());
        ASSERT_EQ(player.CurrentFrame(), frame);
        EXPECT_TRUE(player.Pixels() == animation.frames[static_cast<std::size_t>(frame)].pixels)
            << frame;
        // Frame 18 starts from kept frame 16 and decodes 17 and 18, which is 18 % 4 = 2. Frame 16
        // is itself kept and costs 0.
        EXPECT_EQ(player.FramesDecoded() - before, frame % 4) << frame;
    }
    // Forward from the canvas when it is closer than any kept frame.
    ASSERT_TRUE(player.SetCurrentFrame(13));
    const long before = player.FramesDecoded();
    // From the canvas at 13 just 14 and 15 are decoded; starting from kept frame 12 would take
    // three.
    ASSERT_TRUE(player.SetCurrentFrame(15));
    EXPECT_EQ(player.FramesDecoded() - before, 2);
    EXPECT_TRUE(player.Pixels() == animation.frames[15].pixels);
}

TEST(FlicPlayer, LoadIntoMemoryKeepsEveryFrameSoSteppingDecodesNothing) {
    const Animation animation(12);
    FlicPlayer player;
    player.SetLoadIntoMemory(true);
    ASSERT_TRUE(animation.OpenIn(player));
    EXPECT_EQ(player.KeptFrameCount(), 12u);
    EXPECT_EQ(player.CurrentFrame(), 0);
    // Taken after opening, which has already decoded all 12 frames. The jumps below, in mixed
    // order, must not add to it.
    const long decoded = player.FramesDecoded();
    for (const int frame : {11, 3, 7, 0, 10, 1}) {
        ASSERT_TRUE(player.SetCurrentFrame(frame));
        EXPECT_TRUE(player.Pixels() == animation.frames[static_cast<std::size_t>(frame)].pixels);
    }
    EXPECT_EQ(player.FramesDecoded(), decoded);
    // Turning it off keeps key frames only.
    player.SetLoadIntoMemory(false);
    // At the default interval this short animation has one key frame, frame 0.
    EXPECT_EQ(player.KeptFrameCount(), 1u);
    // Turning it on later loads the rest at once.
    player.SetLoadIntoMemory(true);
    EXPECT_EQ(player.KeptFrameCount(), 12u);
    // Frame 1 was the last one visited above; loading the rest must not move the player away from
    // it.
    EXPECT_EQ(player.CurrentFrame(), 1);
}

TEST(FlicPlayer, MemoryBudgetLimitsKeptFramesWithoutChangingPictures) {
    const Animation animation(10);
    FlicPlayer player;
    player.SetMemoryBudget(kWidth * kHeight); // not even one frame besides frame 0
    player.SetLoadIntoMemory(true);
    ASSERT_TRUE(animation.OpenIn(player));
    // Frame 0 stays kept even under a budget this small, since going back needs a frame to start
    // from.
    EXPECT_EQ(player.KeptFrameCount(), 1u);
    ASSERT_TRUE(player.SetCurrentFrame(8));
    // Going from 8 back to 5 can't reuse the canvas, so the picture has to be rebuilt from an
    // earlier frame.
    ASSERT_TRUE(player.SetCurrentFrame(5));
    EXPECT_TRUE(player.Pixels() == animation.frames[5].pixels);
}

TEST(FlicPlayer, ColourCyclingFollowsLaterPalettesOnlyWhenOn) {
    const Animation animation(6);
    FlicPlayer player;
    // Needed for the comparison of all 256 entries below: otherwise the reserved ones would show a
    // substitute colour.
    player.SetUseAllColours(true);
    ASSERT_TRUE(animation.OpenIn(player));
    ASSERT_TRUE(player.SetCurrentFrame(3));
    // Off: the first frame's colours for the whole play.
    EXPECT_EQ(player.DisplayPalette()[33], ColourOf(animation.frames[0], 33));
    // Makes sure entry 33 really differs between the two frames; without that the check above
    // would pass in either mode.
    EXPECT_NE(player.DisplayPalette()[33], ColourOf(animation.frames[3], 33));
    player.SetColourCycling(true);
    for (int entry = 0; entry < 256; ++entry) {
        ASSERT_EQ(player.DisplayPalette()[static_cast<std::size_t>(entry)],
                  ColourOf(animation.frames[3], entry))
            << entry;
    }
    // Advance moves from frame 3 to 4, and the palette must follow at once.
    player.SetPlay(true);
    player.Advance();
    EXPECT_EQ(player.DisplayPalette()[33], ColourOf(animation.frames[4], 33));
    player.SetColourCycling(false);
    EXPECT_EQ(player.DisplayPalette()[33], ColourOf(animation.frames[0], 33));
}

TEST(FlicPlayer, ReservedEntriesShowTheNearestOtherColourUnlessAllColoursAreUsed) {
    // Entry 250 is a shade of entry 100, entry 3 exactly entry 200.
    auto frames = FlicTestFrames(kWidth, kHeight, 2);
    for (FlicPicture& picture : frames) {
        for (int c = 0; c < 3; ++c) {
            // One step brighter in each channel and held at 255, so entry 100 is the nearest
            // colour to entry 250.
            picture.palette[250 * 3 + c] =
                static_cast<std::uint8_t>(std::min(255, picture.palette[100 * 3 + c] + 1));
            picture.palette[3 * 3 + c] = picture.palette[200 * 3 + c];
        }
        // Three neighbouring pixels use the two reserved entries and entry 100, so that the
        // picture can be checked as well as the palette.
        picture.pixels[0] = 250;
        picture.pixels[1] = 3;
        picture.pixels[2] = 100;
    }
    const auto bytes = EncodeFlic(FlicWriteOptions::Sized(true, kWidth, kHeight), frames);
    FlicPlayer player;
    ASSERT_TRUE(player.OpenSource(std::make_unique<MemorySource>(bytes), "x.flc"));
    const FlicPalette& shown = player.DisplayPalette();
    EXPECT_EQ(shown[250], ColourOf(frames[0], 100));
    EXPECT_EQ(shown[3], ColourOf(frames[0], 200));
    // Entries from kReservedLow up to, but not including, kReservedHigh keep their stored colours.
    // Entries 3 and 250 lie outside that range.
    for (int entry = FlicPlayer::kReservedLow; entry < FlicPlayer::kReservedHigh; ++entry) {
        ASSERT_EQ(shown[static_cast<std::size_t>(entry)], ColourOf(frames[0], entry));
    }
    std::vector<std::uint32_t> rgb;
    player.FrameRgb(rgb);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kWidth * kHeight));
    const FlicColour c100 = ColourOf(frames[0], 100);
    // Packed as opaque alpha, red, green and blue from the highest byte down.
    const std::uint32_t expected =
        0xFF000000u | std::uint32_t{c100.red} << 16 | std::uint32_t{c100.green} << 8 | c100.blue;
    // Pixel 0 holds index 250 but is drawn in the colour of entry 100, the same as pixel 2.
    EXPECT_EQ(rgb[0], expected);
    EXPECT_EQ(rgb[2], expected);

    // From here entry 250 shows its own colour, one step off, so pixel 0 no longer matches.
    player.SetUseAllColours(true);
    EXPECT_EQ(player.DisplayPalette()[250], ColourOf(frames[0], 250));
    player.FrameRgb(rgb);
    EXPECT_NE(rgb[0], expected);
}

TEST(FlicPlayer, DamagedFrameStopsThePlayWithAnError) {
    Animation animation(5);
    {
        // Proves that the animation opens before it is damaged, so a later failure comes from the
        // patch.
        FlicPlayer probe;
        ASSERT_TRUE(animation.OpenIn(probe));
    }
    // Make the third frame's first chunk claim more bytes than its frame holds.
    MemorySource source(animation.bytes);
    const auto reader = FlicReader::Open(source);
    ASSERT_TRUE(reader);
    // The first chunk follows directly after the frame's own header.
    const std::uint64_t chunk = reader->Frames()[2].offset + kFlicFrameHeaderSize;
    // A chunk starts with its size as four bytes, lowest first. 0x40 in the fourth adds
    // 0x40000000, about a thousand million bytes, to the claimed size.
    animation.bytes[chunk + 3] = 0x40;
    FlicPlayer player;
    // Opening succeeds despite the damage, which comes to light when the frame is decoded.
    ASSERT_TRUE(animation.OpenIn(player));
    player.SetPlay(true);
    EXPECT_EQ(player.Advance(), FlicStep::Shown);
    EXPECT_EQ(player.Advance(), FlicStep::Failed);
    EXPECT_FALSE(player.Playing());
    // The message counts frames from one, so index 2 is "frame 3".
    EXPECT_NE(player.LastError().find("frame 3"), std::string::npos) << player.LastError();
    // Stepping elsewhere still works.
    ASSERT_TRUE(player.SetCurrentFrame(1));
    EXPECT_TRUE(player.Pixels() == animation.frames[1].pixels);
}

} // namespace
} // namespace kv::formats
