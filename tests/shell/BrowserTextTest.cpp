/*
 * Checks the text, ordering and timer helpers behind the browser window by calling them directly
 * with fixed input. The timer steps keep no state of their own: each call returns the next state,
 * which the test feeds back in. Only the top-most test needs a real widget.
 */
#include "common/QStringPrinting.h"
#include "shell/DirectoryList.h"
#include "shell/FM1.h"
#include "shell/NameOrder.h"
#include "shell/Selection.h"
#include "shell/TimerSteps.h"

#include <gtest/gtest.h>

using namespace kv::shell;

TEST(BrowserText, SelectionAndTotalsLines) {
    EXPECT_EQ(SelectionSummary(3, 6), " Selected 3 file(s) (6 bytes)");
    // Byte counts are grouped by thousands, while "file(s)" stays the same for one file.
    EXPECT_EQ(SelectionSummary(1, 1234567), " Selected 1 file(s) (1,234,567 bytes)");
    EXPECT_EQ(SelectionSummary(0, 0), " Selected 0 file(s) (0 bytes)");
    EXPECT_EQ(IndexText(4), "Index: 5");
    EXPECT_EQ(DirectoryTotals(12, 1024), " Total 12 file(s) (1,024 bytes)");
}

TEST(BrowserText, DriveSpaceLineUsesTheSizeText) {
    // The size picks the unit: 500,000,000 / 1024 is 488,281 KB, and 3,000,000,000 / 1,048,576 is
    // 2,861 MB, both rounded down.
    EXPECT_EQ(DriveSpaceLine("/", 500'000'000, 3'000'000'000ULL),
              " / 488,281KB free, 2,861MB total");
    // Exactly 1,048,576 bytes still reads as 1,024KB, so the change to MB comes above that size.
    EXPECT_EQ(DriveSpaceLine("/media/stick/", 0, 1'048'576),
              " /media/stick/ 0KB free, 1,024KB total");
}

TEST(BrowserText, CaptionShortensTheDirectoryAndAddsTheFilter) {
    // The directory gets its missing slash, and the filter text follows with nothing added
    // between.
    EXPECT_EQ(MainCaption("Kestrelvista 95", "/home/me", " All Multimedia..."),
              "Kestrelvista 95 - /home/me/ All Multimedia...");
    const QByteArray deep = "/home/someone/pictures/holidays/2026/summer/";
    // The path has 44 bytes; this guards that it stays long enough to be shortened. The middle
    // part "holidays/2026" gives way to dots and the last folder stays.
    ASSERT_GT(deep.size(), 40);
    EXPECT_EQ(MainCaption("Kestrelvista 95", deep, "*.BMP"),
              "Kestrelvista 95 - /home/someone/pictures/.../summer/*.BMP");
}

TEST(DirectoryList, AncestorsOpenThenSubdirectories) {
    // Depth counts from the volume root: "/" is 0, "home" 1, "me" 2, and the subdirectories 3.
    // Ancestors and the current directory are open, the subdirectories are not.
    const auto lines = DirectoryLines("/", "/home/me/", {"Music", "pictures"});
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].path, "/");
    EXPECT_EQ(lines[1].path, "/home/");
    EXPECT_EQ(lines[2].name, "me");
    EXPECT_EQ(lines[2].depth, 2);
    EXPECT_TRUE(lines[2].open);
    EXPECT_EQ(lines[3].path, "/home/me/Music/");
    EXPECT_EQ(lines[3].depth, 3);
    EXPECT_FALSE(lines[4].open);
    EXPECT_EQ(CurrentDirectoryLine(lines), 2);

    // The list starts at the volume's own root, so there is no line for "/media/". The directory
    // is given without its final slash and gets one.
    const auto onVolume = DirectoryLines("/media/usb/", "/media/usb/photos", {});
    ASSERT_EQ(onVolume.size(), 2u);
    EXPECT_EQ(onVolume[0].path, "/media/usb/");
    EXPECT_EQ(onVolume[1].path, "/media/usb/photos/");
}

TEST(TimerSteps, TwoPictureAnimationCycles) {
    int step = 0;
    std::vector<int> firsts;
    bool thirdSeen = false;
    for (int tick = 0; tick < 8; ++tick) {
        const AnimationFrame frame = AnimationTick(step);
        // The returned step goes into the next tick; without this, the same frame would repeat.
        step = frame.nextStep;
        firsts.push_back(frame.firstLeft);
        EXPECT_EQ(frame.secondLeft, 91 + 12 * frame.nextStep);
        EXPECT_EQ(frame.thirdVisible, tick == 7);
        thirdSeen = thirdSeen || frame.thirdVisible;
    }
    // The first picture moves left by 12 each tick from 60 to -12, then jumps to 72 on the eighth
    // tick, the one that shows the third picture.
    EXPECT_EQ(firsts, (std::vector<int>{60, 48, 36, 24, 12, 0, -12, 72}));
    EXPECT_TRUE(thirdSeen);
}

TEST(TimerSteps, FlashSwapsAndEndsInOwnColours) {
    // Four ticks alternate from swapped to not swapped, so an even count ends in the window's own
    // colours.
    FlashState state{4, false};
    std::vector<bool> swaps;
    while (state.ticksLeft > 0) {
        state = FlashTick(state);
        swaps.push_back(state.swapped);
    }
    EXPECT_EQ(swaps, (std::vector<bool>{true, false, true, false}));
}

TEST(TopMost, TheFlagPutsAWindowAboveOthersAndTakesItBack) {
    QWidget window;
    window.show();
    FM1::SetTopMost(&window, true);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags change, so this proves that SetTopMost shows it again.
    EXPECT_TRUE(window.isVisible());
    FM1::SetTopMost(&window, false);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.isVisible());
}

TEST(NameOrder, SortsAsDesktopFileManagersDo) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"apple.bmp", "Banana.bmp"},        // case does not lead
        {"file2.bmp", "file10.bmp"},        // digits by their value
        {"file9", "File10"},                //
        {"oboe.bmp", "\xC3\x96lbild.bmp"},  // an accented letter among its own
        {"\xC3\x96lbild.bmp", "UPPER.BMP"}, //
        {"Same.bmp", "same.bmp"},           // equal to the collation: by bytes
        {"a", "a.bmp"},                     //
        {"caf\xE9.bmp", "caf\xE9\xE9.bmp"}, // not UTF-8: by what decodes, then bytes
        {"img_0099.png", "img_100.png"},    //
    };
    for (const Case& c : cases) {
        // Each pair is tried both ways and against itself, since sorting needs a strict order: two
        // names must never both come first, nor a name before itself.
        EXPECT_TRUE(NameOrderLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(NameOrderLess(c.after, c.before)) << c.after << " < " << c.before;
        EXPECT_FALSE(NameOrderLess(c.before, c.before)) << c.before;
    }
    // The accented name sorts among the e words, after "eta" because a comes before e in the third
    // letter. "file2" comes before "file10" by value.
    std::vector<std::string> names = {"file10", "File1", "\xC3\xA9t\xC3\xA9",
                                      "Zoo",    "eta",   "file2"};
    SortByNameOrder(names);
    EXPECT_EQ(names, (std::vector<std::string>{"eta", "\xC3\xA9t\xC3\xA9", "File1", "file2",
                                               "file10", "Zoo"}));
}
