/*
 * Checks the rules behind the image window's menus and mouse, with plain values and no window.
 * They cover which colour choices survive a new one, the percentage behind a zoom item, when
 * zooming in is possible, the region a drag selects, and stepping through pages. Most rules are
 * tables of named cases run through a parameterised test; the shorter ones are plain tests.
 */
#include "imaging/ImageWindowRules.h"

#include <gtest/gtest.h>

namespace kv::imaging {
namespace {

using G = ImageColourGroup;

// The choices are written in the order dither, reduce, increase. So {0, 0, 3} followed by item 4
// of Reduce becomes {0, 4, 0}: the new reduction is stored and the increase falls back to 0.
struct ColourCase {
    const char* name;
    ImageColourChoices before;
    G group;
    int index;
    ImageColourChoices after;
};

class ColourRule : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourRule, ChecksOnlyWhatTheRuleLeaves) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(ChooseImageColour(c.before, c.group, c.index), c.after);
}

// Reduce and Increase exclude each other, while Dither combines with either. The valid range
// depends on the group: index 4 is an item of Reduce but lies past the end of Increase, where it
// must leave the choices as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourRule,
    ::testing::Values(
        // 256 colours after 16 million: only mnuRC(4) and mnuIC(0) stay checked.
        ColourCase{"ReduceAfterIncreaseDropsIncrease", {0, 0, 3}, G::Reduce, 4, {0, 4, 0}},
        ColourCase{"IncreaseAfterReduceDropsReduce", {2, 3, 0}, G::Increase, 2, {2, 0, 2}},
        ColourCase{"DitherKeepsReduce", {0, 3, 0}, G::Dither, 2, {2, 3, 0}},
        ColourCase{"DitherKeepsIncrease", {1, 0, 1}, G::Dither, 3, {3, 0, 1}},
        ColourCase{"NoneOfReduceKeepsDither", {3, 4, 0}, G::Reduce, 0, {3, 0, 0}},
        ColourCase{"ItemPastTheGroupChangesNothing", {1, 2, 0}, G::Increase, 4, {1, 2, 0}},
        ColourCase{"NegativeItemChangesNothing", {1, 2, 0}, G::Dither, -1, {1, 2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColourRule, QuestionTitlesNameTheGroup) {
    EXPECT_EQ(NoneQuestionTitle(G::Reduce), "Reduce Colors: None");
    EXPECT_EQ(NoneQuestionTitle(G::Increase), "Increase Colors: None");
    EXPECT_EQ(NoneQuestionTitle(G::Dither), "DitherMethod: None");
}

struct ZoomCase {
    const char* name;
    bool in;
    int item;
    int percent;
};

class ZoomScale : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomScale, IsTheItemsPercentage) {
    const ZoomCase& c = GetParam();
    EXPECT_EQ(c.in ? ZoomInPercent(c.item) : ZoomOutPercent(c.item), c.percent);
}

// Zooming out drops the fraction: 1:3 is 33, 1:6 is 16 and 1:8 is 12. The factor is not simply the
// item number plus one, since item 4 stands for 6 and item 6 for 10 in both directions. An item
// past the menu falls back to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomScale,
    ::testing::Values(ZoomCase{"In1to1", true, 0, 100}, ZoomCase{"In2to1", true, 1, 200},
                      ZoomCase{"In6to1", true, 4, 600}, ZoomCase{"In10to1", true, 6, 1000},
                      ZoomCase{"Out1to2", false, 1, 50}, ZoomCase{"Out1to3", false, 2, 33},
                      ZoomCase{"Out1to6", false, 4, 16}, ZoomCase{"Out1to8", false, 5, 12},
                      ZoomCase{"Out1to10", false, 6, 10},
                      ZoomCase{"OutPastTheMenu", false, 7, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomInEnabling, OffWhenScaledOrAsLargeAsTheScreen) {
    const QSize screen(1280, 1024);
    EXPECT_TRUE(ZoomInEnabled(false, {640, 480}, screen));
    EXPECT_FALSE(ZoomInEnabled(true, {640, 480}, screen));
    EXPECT_FALSE(ZoomInEnabled(false, {1280, 1024}, screen));
    // As wide as the screen but not as high: there is still room.
    EXPECT_TRUE(ZoomInEnabled(false, {1280, 500}, screen));
}

// An empty region means the drag selected nothing, which is the case as soon as either side is
// zero.
struct DragCase {
    const char* name;
    QPoint start;
    QPoint end;
    std::optional<QRect> region;
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, SelectsTheRegionBetweenTheCorners) {
    const DragCase& c = GetParam();
    EXPECT_EQ(DraggedRegion(c.start, c.end), c.region);
}

// The size is the plain difference of the corners, so 10 to 30 is 20 wide, not the 21 that QRect
// gives when built from two corner points. Whatever the direction, the smaller coordinates become
// the top left: (5,40) to (25,10) starts at (5,10) and measures 20 by 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    ::testing::Values(DragCase{"ZeroWidth", {10, 10}, {10, 50}, std::nullopt},
                      DragCase{"ZeroHeight", {10, 10}, {40, 10}, std::nullopt},
                      DragCase{"Click", {7, 7}, {7, 7}, std::nullopt},
                      DragCase{"DownRight", {10, 10}, {30, 50}, QRect(10, 10, 20, 40)},
                      DragCase{"UpLeft", {30, 50}, {10, 10}, QRect(10, 10, 20, 40)},
                      DragCase{"UpRight", {5, 40}, {25, 10}, QRect(5, 10, 20, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DragLabels, ShowThePointOrTheRectangle) {
    EXPECT_EQ(PointLabel({10, 50}), "(10,50)");
    // A drag of zero width still has a label, although it yields no region.
    EXPECT_EQ(DragLabel({10, 10}, {10, 50}), "(10,10) - (10,50)");
}

// Pages count from 1, and a step past either end stays on the last or first page.
TEST(Pages, StepsStayWithinThePages) {
    EXPECT_EQ(SteppedPage(1, 1, 3), 2);
    EXPECT_EQ(SteppedPage(3, 1, 3), 3);
    EXPECT_EQ(SteppedPage(1, -1, 3), 1);
    EXPECT_EQ(SteppedPage(2, -1, 3), 1);
    // With no pages there is no page 1 to stay on, so the result is 0.
    EXPECT_EQ(SteppedPage(1, 1, 0), 0);
}

} // namespace
} // namespace kv::imaging
