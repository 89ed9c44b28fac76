// The AutoPLAY control window's keys and its place on the screen.
#include "play/autoplay/frmAPC.h"
#include "shell/MainWindowGeometry.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace kv::play {
namespace {

// Checks which keys the AutoPLAY control window handles itself, which it hands on, and where it is
// placed. The fixture gives the window callbacks that write into one Recorded, so a test sends a
// key and compares what was collected. The counts run on through a test and are not reset between
// presses. The placement tests need no window: they pass rectangles to the layout functions and
// check the result.
struct Recorded {
    std::vector<int> commands;
    int ended = 0;
    int helps = 0;
    int closed = 0;
    std::vector<int> forwarded;
};

class ControlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads the fixture's flag at the moment of the call, so a test can stop the show between
        // two keys without wiring the window again.
        window.showRuns = [this] { return showRuns; };
        window.command = [this](int action) { seen.commands.push_back(action); };
        window.endShow = [this] { ++seen.ended; };
        window.help = [this] { ++seen.helps; };
        window.closed = [this] { ++seen.closed; };
        window.forwardKeys = [this](int key, Qt::KeyboardModifiers) {
            seen.forwarded.push_back(key);
        };
        window.show();
    }

    PictureClip clip;
    frmAPC window{clip};
    bool showRuns = true;
    Recorded seen;
};

TEST_F(ControlWindow, SpaceIsPlayPauseOnlyWhileAShowRuns) {
    QTest::keyClick(&window, Qt::Key_Space);
    showRuns = false;
    QTest::keyClick(&window, Qt::Key_Space);
    // One entry, action 0, from the first press; the press after the show stopped adds nothing.
    EXPECT_EQ(seen.commands, std::vector<int>{0});
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ControlWindow, TabClosesTheWindowAndEscAlsoEndsTheShow) {
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(seen.closed, 1);
    EXPECT_EQ(seen.ended, 0);
    // Tab has closed the window, so it must be shown again before Esc can be tried. The close
    // count then reaches 2, while the show is ended once, by Esc.
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(seen.closed, 2);
    EXPECT_EQ(seen.ended, 1);
}

TEST_F(ControlWindow, F1IsItsHelpAndOtherKeysGoToTheMainWindow) {
    QTest::keyClick(&window, Qt::Key_F1);
    QTest::keyClick(&window, Qt::Key_PageDown);
    QTest::keyClick(&window, Qt::Key_Delete);
    EXPECT_EQ(seen.helps, 1);
    EXPECT_EQ(seen.forwarded, (std::vector<int>{Qt::Key_PageDown, Qt::Key_Delete}));
    EXPECT_TRUE(seen.commands.empty());
}

struct PlaceCase {
    const char* name;
    QRect screen;
    int caption;
    QRect expected;
};

class ControlWindowPlacement : public ::testing::TestWithParam<PlaceCase> {};

// 169 pixels (2535 twips) wide, 19 + caption high, centred, three heights above the bottom.
TEST_P(ControlWindowPlacement, CentredAndThreeHeightsAboveTheBottom) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(ControlWindowPlace(c.screen, 169, c.caption), c.expected);
}

// For Vga the height is 19 + 20 = 39, the left edge (640 - 169) / 2 = 235 rounded down, and the
// top 480 - 3 x 39 = 363. SecondScreen also adds the screen's own left edge: 1280 + 427 = 1707.
INSTANTIATE_TEST_SUITE_P(
    Screens, ControlWindowPlacement,
    ::testing::Values(PlaceCase{"Vga", {0, 0, 640, 480}, 20, {235, 363, 169, 39}},
                      PlaceCase{"SecondScreen", {1280, 0, 1024, 768}, 18, {1707, 657, 169, 37}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The panel stands at the right end of the index label's row, clear of the label and inside
// the client area, in both layouts and in a larger window.
TEST(AutoPLAYPanel, StandsBesideTheIndexLabelInEveryLayout) {
    const QSize panel(150, 24);
    for (const auto& [client, expanded] :
         {std::pair{QSize(640, 291), false}, std::pair{QSize(640, 442), true},
          std::pair{QSize(900, 600), false}}) {
        const shell::MainWindowRects r = shell::LayOutMainWindow(client, expanded);
        const QRect place = AutoPLAYPanPlace(r.Label1, r.DriveSize, panel);
        EXPECT_EQ(place.size(), panel);
        // The panel shares the right edge of DriveSize but must not overlap it, so the two have to
        // lie at different heights.
        EXPECT_EQ(place.right(), r.DriveSize.right());
        EXPECT_EQ(place.center().y(), r.Label1.center().y());
        EXPECT_FALSE(place.intersects(r.Label1));
        EXPECT_FALSE(place.intersects(r.DriveSize));
        EXPECT_TRUE(QRect(QPoint(0, 0), client).contains(place)) << client.width();
    }
}

} // namespace
} // namespace kv::play
