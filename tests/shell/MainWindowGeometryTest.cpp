/*
 * Checks the main window's geometry as plain calculations, without opening a window.
 * LayOutMainWindow turns a client size and a layout into control rectangles, ClampSizes and
 * RememberClientSize keep the stored sizes within limits, and BringOntoScreens corrects a window
 * position. Tables of named cases pin exact numbers, and a sweep over many client sizes checks the
 * rules that must hold between the rectangles. The starting client sizes, 640 x 291 compact and
 * 640 x 442 expanded, are the lower bounds throughout.
 */
#include "shell/MainWindowGeometry.h"

#include "shell/ScreenPlacement.h"

#include <QDebug>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <vector>

using namespace kv::shell;

namespace {

// Rectangles are compared as text so that a failure shows x, y, width and height in the order the
// tables use.
std::string Text(const QRect& r) {
    std::ostringstream out;
    out << "{" << r.x() << "," << r.y() << "," << r.width() << "," << r.height() << "}";
    return out.str();
}

// The rectangles are in client coordinates except File1, which is relative to FilePan, and
// InfoPanel1, which is relative to page. That is why they start at 3,3 and 2,2 whatever the window
// size. The field order must match the braces in the table below.
struct LayoutCase {
    const char* name;
    QSize client;
    bool expanded;
    QRect Dir1, FilePan, File1, Combo1, PanPreview, FileSelected, DriveSize, page, InfoPanel1;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as LayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

// Extra width goes one third to Dir1 and the rest to FilePan, while FileSelected and DriveSize
// share it by halves. At 940 wide the extra is 300, so Dir1 grows from 198 to 298 and FilePan from
// 230 to 430. Extra height goes wholly to the browser when compact, but is halved with the pages
// when expanded. Remainders go to FilePan, DriveSize and the pages: 3 extra rows at 641 x 445 give
// Dir1 one and page two.
TEST_P(Layout, PlacesTheStretchingAndTheFixedControls) {
    const LayoutCase& c = GetParam();
    const MainWindowRects r = LayOutMainWindow(c.client, c.expanded);
    EXPECT_EQ(Text(r.Dir1), Text(c.Dir1));
    EXPECT_EQ(Text(r.FilePan), Text(c.FilePan));
    EXPECT_EQ(Text(r.File1), Text(c.File1));
    EXPECT_EQ(Text(r.Combo1), Text(c.Combo1));
    EXPECT_EQ(Text(r.PanPreview), Text(c.PanPreview));
    EXPECT_EQ(Text(r.FileSelected), Text(c.FileSelected));
    EXPECT_EQ(Text(r.DriveSize), Text(c.DriveSize));
    EXPECT_EQ(Text(r.page), Text(c.page));
    EXPECT_EQ(Text(r.InfoPanel1), Text(c.InfoPanel1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Layout,
    ::testing::Values(
        LayoutCase{"CompactAtItsStartingSize", {640, 291}, false,
                   {6, 34, 198, 172}, {208, 4, 230, 206}, {3, 3, 224, 200}, {208, 214, 230, 24},
                   {452, 6, 174, 148}, {6, 244, 312, 20}, {322, 244, 312, 20},
                   {6, 316, 628, 122}, {2, 2, 624, 118}},
        LayoutCase{"CompactGivesAllExtraHeightToTheBrowser", {940, 491}, false,
                   {6, 34, 298, 372}, {308, 4, 430, 406}, {3, 3, 424, 400}, {308, 414, 430, 24},
                   {752, 6, 174, 148}, {6, 444, 462, 20}, {472, 444, 462, 20},
                   {6, 516, 928, 122}, {2, 2, 924, 118}},
        LayoutCase{"ExpandedAtItsStartingSize", {640, 442}, true,
                   {6, 34, 198, 172}, {208, 4, 230, 206}, {3, 3, 224, 200}, {208, 214, 230, 24},
                   {452, 6, 174, 148}, {6, 244, 312, 20}, {322, 244, 312, 20},
                   {6, 316, 628, 122}, {2, 2, 624, 118}},
        LayoutCase{"ExpandedSharesTheExtraHeightWithThePages", {1000, 642}, true,
                   {6, 34, 318, 272}, {328, 4, 470, 306}, {3, 3, 464, 300}, {328, 314, 470, 24},
                   {812, 6, 174, 148}, {6, 344, 492, 20}, {502, 344, 492, 20},
                   {6, 416, 988, 222}, {2, 2, 984, 218}},
        LayoutCase{"OddPixelsGoToTheFileListAndThePages", {641, 445}, true,
                   {6, 34, 198, 173}, {208, 4, 231, 207}, {3, 3, 225, 201}, {208, 215, 231, 24},
                   {453, 6, 174, 148}, {6, 245, 312, 20}, {322, 245, 313, 20},
                   {6, 317, 629, 124}, {2, 2, 625, 120}},
        LayoutCase{"SmallerThanTheStartLaysOutAsTheStart", {500, 200}, false,
                   {6, 34, 198, 172}, {208, 4, 230, 206}, {3, 3, 224, 200}, {208, 214, 230, 24},
                   {452, 6, 174, 148}, {6, 244, 312, 20}, {322, 244, 312, 20},
                   {6, 316, 628, 122}, {2, 2, 624, 118}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });
// clang-format on

// Over many sizes: the fixed controls keep their size, the margins to the client's edges stay
// those of the starting layout (no gap opens), and no two controls overlap.
TEST(MainWindowLayout, FollowsTheClientEdgesWithoutOverlapsAtEverySize) {
    for (const bool expanded : {false, true}) {
        const QSize start = StartClientSize(expanded);
        // The steps 0 to 3 cover each remainder of the division by three and by two, where a
        // rounding slip would open a gap or cause an overlap of one pixel.
        for (int dw : {0, 1, 2, 3, 77, 640, 1281}) {
            for (int dh : {0, 1, 2, 3, 150, 509, 1000}) {
                const QSize client(start.width() + dw, start.height() + dh);
                // Names the client size in each failure message, since one test body runs through
                // all the combinations.
                SCOPED_TRACE(std::to_string(client.width()) + "x" +
                             std::to_string(client.height()) + (expanded ? " expanded" : ""));
                const MainWindowRects r = LayOutMainWindow(client, expanded);
                EXPECT_EQ(r.PanPreview.size(), QSize(174, 148));
                EXPECT_EQ(r.CmdLaunch.size(), QSize(84, 26));
                EXPECT_EQ(r.SettingsArea.size(), QSize(182, 48));
                EXPECT_EQ(r.Combo1.height(), 24);
                EXPECT_EQ(r.PanTablbl[3].size(), QSize(116, 20));
                // Right edges: QRect::right() is the last pixel.
                EXPECT_EQ(client.width() - 1 - r.SettingsArea.right(), 6);
                // At the starting width DriveSize covers columns 322 to 633 and the client ends at
                // column 639, which leaves the margin of 6.
                EXPECT_EQ(client.width() - 1 - r.DriveSize.right(), 6);
                EXPECT_EQ(client.width() - 1 - r.page.right(), 6);
                // Adding 1 to right() gives the first free column. At the start that is 438, and
                // 14 more reaches the preview at 452.
                EXPECT_EQ(r.FilePan.right() + 1 + 14, r.PanPreview.left());
                EXPECT_EQ(r.Dir1.right() + 1 + 4, r.FilePan.left());
                EXPECT_EQ(r.Drive1.width(), r.Dir1.width());
                EXPECT_EQ(r.Combo1.left(), r.FilePan.left());
                EXPECT_EQ(r.Combo1.width(), r.FilePan.width());
                // The lists sit inside their panels with a border of 3 pixels on each side, hence
                // 6 less in both directions.
                EXPECT_EQ(r.File1.size(), r.FilePan.size() - QSize(6, 6));
                EXPECT_EQ(r.LstBatch.size(), r.Panel3D3.size() - QSize(6, 6));
                EXPECT_EQ(r.lstFoundFiles.size(), r.Pan1stFF.size() - QSize(6, 6));
                EXPECT_LT(r.Pan1stFF.right(), r.SearchSpec.left());
                EXPECT_LE(r.Label2Second.right(), r.page.width() - 1);
                // Bottom edges.
                if (expanded) {
                    // The expanded page ends at row 437 of 442 at the start, which leaves 4 rows
                    // below it.
                    EXPECT_EQ(client.height() - 1 - r.page.bottom(), 4);
                    EXPECT_EQ(r.InfoPanel1.height(), r.page.height() - 4);
                } else {
                    EXPECT_EQ(client.height() - 1 - r.Label1.bottom(), 3);
                    // The compact layout still places the tabs and pages, but below the client's
                    // bottom edge, where they cannot be seen. They stay in the overlap check for
                    // this layout too.
                    EXPECT_GE(r.PanTablbl[0].top(), client.height());
                }
                // Only rectangles in client coordinates may be listed here. Those relative to a
                // panel, such as File1, would be compared against the wrong origin.
                const std::vector<QRect> top = {
                    r.Drive1,     r.Dir1,       r.FilePan,      r.Combo1,
                    r.PanPreview, r.CmdLaunch,  r.SettingsArea, r.FileSelected,
                    r.DriveSize,  r.Label1,     r.PanTablbl[0], r.PanTablbl[3],
                    r.page,       r.Sld_Volume, r.Label10,      r.PanEx1_3};
                // The volume slider stands beside the preview, inside the client.
                EXPECT_GT(r.Sld_Volume.left(), r.PanPreview.right());
                EXPECT_LE(r.Sld_Volume.right(), client.width() - 1);
                for (std::size_t i = 0; i < top.size(); ++i) {
                    // Starting at i + 1 checks each pair once, 120 pairs for the 16 rectangles,
                    // and never a rectangle against itself. Neighbours that merely touch do not
                    // intersect.
                    for (std::size_t j = i + 1; j < top.size(); ++j) {
                        EXPECT_FALSE(top[i].intersects(top[j]))
                            << Text(top[i]) << " and " << Text(top[j]);
                    }
                }
            }
        }
    }
}

namespace {

// The stored and expected sizes are written as width, compact height, expanded height and
// maximized flag; room is the largest client size the screen allows.
struct SizesCase {
    const char* name;
    MainWindowSizes stored;
    QSize room;
    MainWindowSizes expected;
};

void PrintTo(const SizesCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredSizes : public ::testing::TestWithParam<SizesCase> {};

} // namespace

// Each dimension is cut down to the room first and then raised to the layout's start, so the start
// wins when the two conflict. A stored width of 900 in a room of 600 therefore becomes 640. Zero
// and negative values end up at the start as well, and the maximized flag passes through
// unchanged.
TEST_P(StoredSizes, AreClampedToTheLayoutsAndTheScreen) {
    const SizesCase& c = GetParam();
    const MainWindowSizes got = ClampSizes(c.stored, c.room);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.compactHeight, c.expected.compactHeight);
    EXPECT_EQ(got.expandedHeight, c.expected.expandedHeight);
    EXPECT_EQ(got.maximized, c.expected.maximized);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, StoredSizes,
    ::testing::Values(
        SizesCase{"NothingStoredIsTheStart", {0, 0, 0, false}, {1280, 980}, {640, 291, 442, false}},
        SizesCase{"SizesThatFitStay", {1000, 600, 800, true}, {1280, 980}, {1000, 600, 800, true}},
        SizesCase{"LargerThanTheScreenShrinks",
                  {5000, 5000, 950, false},
                  {1200, 900},
                  {1200, 900, 900, false}},
        SizesCase{"SmallerThanTheStartGrows",
                  {100, 100, 300, false},
                  {1280, 980},
                  {640, 291, 442, false}},
        SizesCase{
            "NegativeIsNothingStored", {-5, -1, -442, false}, {1280, 980}, {640, 291, 442, false}},
        SizesCase{"AScreenSmallerThanTheStartKeepsTheStart",
                  {900, 500, 700, false},
                  {600, 280},
                  {640, 291, 442, false}}),
    [](const ::testing::TestParamInfo<SizesCase>& info) { return std::string(info.param.name); });

TEST(MainWindowSizes, EachLayoutKeepsItsOwnHeightAndBothShareTheWidth) {
    MainWindowSizes sizes;
    // The function returns the updated sizes instead of changing its argument, so the result has
    // to be assigned back.
    sizes = RememberClientSize(sizes, false, {900, 500});
    EXPECT_EQ(sizes.ClientOf(false), QSize(900, 500));
    // The expanded layout has had no size of its own yet, so it shows the shared width with its
    // starting height.
    EXPECT_EQ(sizes.ClientOf(true), QSize(900, 442));
    sizes = RememberClientSize(sizes, true, {1000, 700});
    EXPECT_EQ(sizes.ClientOf(true), QSize(1000, 700));
    EXPECT_EQ(sizes.ClientOf(false), QSize(1000, 500));
    // A size below the layout's start is remembered as the start.
    sizes = RememberClientSize(sizes, true, {300, 300});
    EXPECT_EQ(sizes.ClientOf(true), QSize(640, 442));
    // Raising the expanded size to its start must leave the compact height alone, although the
    // shared width did change.
    EXPECT_EQ(sizes.compactHeight, 500);
}

namespace {

// Only the top left corner is expected back, because placing a window moves it and never resizes
// it.
struct PlacementCase {
    const char* name;
    std::vector<QRect> screens;
    QRect window;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// The two screens touch at x = 1280 without a gap and differ in height.
const QRect kLeftScreen(0, 0, 1280, 1024);
const QRect kRightScreen(1280, 0, 1920, 1080);

} // namespace

// A window stays where it is when enough of its caption can be reached; otherwise it moves just
// far enough to fit the nearest screen. At 5000,5000 a 660 x 500 window goes to 1280 - 660 = 620
// and 1024 - 500 = 524.
TEST_P(Placement, BringsAWindowOutOfReachOntoTheNearestScreen) {
    const PlacementCase& c = GetParam();
    const QPoint got = BringOntoScreens(c.window, c.screens);
    EXPECT_EQ(got.x(), c.expected.x());
    EXPECT_EQ(got.y(), c.expected.y());
}

// The caption cases fix the threshold between 40 and 64 visible columns: x = 1216 leaves 64 of
// 1280 and stays, x = 1240 leaves 40 and moves. In the gap case the window starts 100 pixels from
// the left screen but ends about 600 short of the right one, so it goes left, to 1000 - 300 = 700.
// A window larger than its screen is aligned to the top left, which keeps its caption in reach.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, Placement,
    ::testing::Values(
        PlacementCase{"OnTheScreenStays", {kLeftScreen}, {100, 100, 660, 500}, {100, 100}},
        PlacementCase{"FarBelowAndRightIsPulledIntoTheCorner",
                      {kLeftScreen},
                      {5000, 5000, 660, 500},
                      {620, 524}},
        PlacementCase{"FarLeftKeepsItsHeight", {kLeftScreen}, {-3000, 200, 660, 500}, {0, 200}},
        PlacementCase{"TheNearestOfTwoScreens",
                      {kLeftScreen, kRightScreen},
                      {4000, 100, 660, 500},
                      {2540, 100}},
        PlacementCase{"LeftOfTwoScreensGoesToTheLeftOne",
                      {kLeftScreen, kRightScreen},
                      {-700, 100, 660, 500},
                      {0, 100}},
        PlacementCase{"OnTheSecondScreenStays",
                      {kLeftScreen, kRightScreen},
                      {2000, 300, 660, 500},
                      {2000, 300}},
        PlacementCase{
            "ACaptionMostlyAboveTheScreenComesDown", {kLeftScreen}, {100, -20, 660, 500}, {100, 0}},
        PlacementCase{
            "FortyPixelsOfCaptionAreTooFew", {kLeftScreen}, {1240, 100, 660, 500}, {620, 100}},
        PlacementCase{
            "SixtyFourPixelsOfCaptionAreEnough", {kLeftScreen}, {1216, 100, 660, 500}, {1216, 100}},
        PlacementCase{"InTheGapBetweenScreensGoesToTheCloserOne",
                      {QRect(0, 0, 1000, 800), QRect(2000, 0, 1000, 800)},
                      {1100, 100, 300, 200},
                      {700, 100}},
        PlacementCase{
            "LargerThanTheScreenShowsItsTopLeft", {kLeftScreen}, {3000, 3000, 2000, 1500}, {0, 0}},
        PlacementCase{"AScreenThatDoesNotStartAtZero",
                      {QRect(0, 30, 1280, 994)},
                      {200, 5, 660, 500},
                      {200, 30}},
        PlacementCase{"WithoutScreensItStays", {}, {5000, 5000, 660, 500}, {5000, 5000}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) {
        return std::string(info.param.name);
    });
