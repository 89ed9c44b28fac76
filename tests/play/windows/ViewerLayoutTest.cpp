/*
 * Checks the pixel arithmetic that places the viewers' windows, pictures and players, without
 * opening a window. In the parameterised suites a case struct holds the input and the expected
 * rectangles, an instantiation lists the rows, and one test body passes each row to the layout
 * functions. Single tests cover panoramas, cover pictures, image windows and the caption. Centring
 * drops half pixels, so a changed rounding shows up as a one-pixel failure.
 */
#include "play/windows/ViewerLayout.h"

#include "play/PositionText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kv::play {
namespace {

using settings::WindowsKind;

// Doubles as the suffix of the test names, where GoogleTest accepts only letters, digits and
// underscores and refuses duplicates. Two preview rows must therefore not share an element size.
std::string SizeName(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The expected image corner follows 1 + (172 - width) / 2 and 1 + (146 - height) / 2 in whole
// numbers: 100 by 81 gives 1 + 36 = 37 and 1 + 32 = 33. A video of that size sits higher, at 26.
struct PreviewCase {
    QSize element;
    QRect video;
    QRect image;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// the type it prints.
void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << SizeName(c.element);
}

class PreviewPlacement : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewPlacement, FitsTheElementIntoThePreviewArea) {
    EXPECT_EQ(PreviewVideoRect(GetParam().element), GetParam().video);
    EXPECT_EQ(PreviewImageRect(GetParam().element), GetParam().image);
}

// Large elements shrink and small ones keep their size: 344 by 172 is halved to the width of 172,
// while 160 by 120 stays. The tall image gets 160 * 146 / 250 = 93 pixels of width; the tall video
// is 80 wide, not the 78 of an exact ratio.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewPlacement,
    ::testing::Values(PreviewCase{{344, 172}, {1, 23, 172, 86}, {1, 31, 172, 86}},
                      PreviewCase{{160, 250}, {47, 1, 80, 123}, {40, 1, 93, 146}},
                      PreviewCase{{100, 81}, {37, 26, 100, 81}, {37, 33, 100, 81}},
                      PreviewCase{{160, 120}, {7, 6, 160, 120}, {7, 14, 160, 120}},
                      PreviewCase{{320, 240}, {1, 1, 172, 129}, {1, 9, 172, 129}},
                      PreviewCase{{344, 100}, {1, 41, 172, 50}, {1, 49, 172, 50}},
                      PreviewCase{{172, 146}, {13, 1, 147, 123}, {1, 1, 172, 146}}),
    [](const auto& info) { return SizeName(info.param.element); });

// The 320 by 240 panorama takes the place of a still image, top 9, where a video of that size has
// top 1. The small and the tall one match the video rows.
TEST(PreviewPanorama, SitsLowerWhenWideAndOffsetsALargeMovie) {
    const PreviewVrPlacement large = PreviewVrRect({320, 240});
    EXPECT_EQ(large.rect, QRect(1, 9, 172, 129));
    // Stops here on an empty optional, which must not be dereferenced. The x offset of -74 below
    // is half of 172 - 320.
    ASSERT_TRUE(large.viewOffsets.has_value());
    EXPECT_EQ(*large.viewOffsets, QPoint(-74, -57));

    const PreviewVrPlacement small = PreviewVrRect({100, 81});
    EXPECT_EQ(small.rect, QRect(37, 26, 100, 81));
    EXPECT_FALSE(small.viewOffsets.has_value());

    // A tall one is placed as any movie.
    EXPECT_EQ(PreviewVrRect({160, 250}).rect, QRect(47, 1, 80, 123));
}

// Serves both layout functions: kind is passed on only for a video and frames only for an
// animation, so the other value in a row is filler.
struct WindowCase {
    const char* name;
    QSize element;
    bool animation;
    VideoElement kind;
    int frames;
    WindowsKind windows;
    QRect window;
    int playerLeft;
    int sliderWidth;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewerWindowPlacement : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ViewerWindowPlacement, SizesAndCentresTheWindow) {
    const WindowCase& c = GetParam();
    const ViewerScreen screen{c.windows, {1280, 1024}, 18};
    const int panels = 52;
    const ViewerWindowLayout layout =
        c.animation ? AnimationWindowLayout(c.element, c.frames, panels, screen)
                    : VideoWindowLayout(c.element, c.kind, panels, screen);
    EXPECT_EQ(layout.window, c.window);
    // The player keeps the element's size and the top edge. An animation 100 wide in the 265 wide
    // Win95 window starts at (265 - 7 - 100) / 2 = 79.
    EXPECT_EQ(layout.player, QRect(QPoint(c.playerLeft, 0), c.element));
    EXPECT_EQ(layout.sliderWidth, c.sliderWidth);
}

constexpr auto kVideo = VideoElement::Video;
constexpr auto kMovie = VideoElement::Movie;

// Windows are centred on 1280 by 1024: a width of 262 gives (1280 - 262) / 2 = 509 and a height of
// 175 gives 424, the half dropped. The oversized window starts at 0 instead of a negative corner.
// The Win95 heights are element + 52 + 23, and the sliders there are 14 narrower than the window,
// except that a single frame leaves a slider width of 0.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewerWindowPlacement,
    ::testing::Values(
        // 255 wide: W + 10 is 265, so the window is W + 7 and the player sits at 0.
        WindowCase{"Video255Win95",
                   {255, 100},
                   false,
                   kVideo,
                   0,
                   WindowsKind::Win95,
                   {509, 424, 262, 175},
                   0,
                   248},
        WindowCase{"Video245Win95",
                   {245, 100},
                   false,
                   kVideo,
                   0,
                   WindowsKind::Win95,
                   {507, 424, 265, 175},
                   5,
                   251},
        WindowCase{"Video320Win31",
                   {320, 240},
                   false,
                   kVideo,
                   0,
                   WindowsKind::Win31,
                   {476, 352, 327, 320},
                   0,
                   308},
        WindowCase{"Movie320WinNT",
                   {320, 240},
                   false,
                   kMovie,
                   0,
                   WindowsKind::WinNT,
                   {476, 351, 327, 321},
                   0,
                   308},
        WindowCase{"VideoLargerThanScreen",
                   {2000, 2000},
                   false,
                   kVideo,
                   0,
                   WindowsKind::Win95,
                   {0, 0, 2007, 2075},
                   0,
                   1993},
        WindowCase{"Animation100Win95",
                   {100, 80},
                   true,
                   kVideo,
                   10,
                   WindowsKind::Win95,
                   {507, 434, 265, 155},
                   79,
                   251},
        WindowCase{"Animation100Win31",
                   {100, 80},
                   true,
                   kVideo,
                   10,
                   WindowsKind::Win31,
                   {507, 431, 265, 162},
                   77,
                   246},
        WindowCase{"Animation300Win95",
                   {300, 200},
                   true,
                   kVideo,
                   10,
                   WindowsKind::Win95,
                   {486, 374, 307, 275},
                   0,
                   293},
        WindowCase{"Animation300WinNT",
                   {300, 200},
                   true,
                   kVideo,
                   10,
                   WindowsKind::WinNT,
                   {485, 371, 310, 282},
                   0,
                   291},
        WindowCase{"AnimationOneFrameHasNoSlider",
                   {100, 80},
                   true,
                   kVideo,
                   1,
                   WindowsKind::Win95,
                   {507, 434, 265, 155},
                   79,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FullScreenCase {
    const char* name;
    QSize element;
    int choice;
    QRect video;
    QRect image;
    int imageScaleMode;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class FullScreenPlacement : public ::testing::TestWithParam<FullScreenCase> {};

// Choice 0 keeps the element's size, so a large one gets a negative corner: (640 - 800) / 2 = -80.
// Keeping the aspect of 240 by 200 gives 480 * 240 / 200 = 576 wide, 32 from the left; 320 by 200
// is limited by the width and becomes 400 high, 40 from the top.
TEST_P(FullScreenPlacement, ScalesAndCentresOnA640By480Screen) {
    const FullScreenCase& c = GetParam();
    EXPECT_EQ(FullScreenVideoRect(c.element, {640, 480}, c.choice), c.video);
    const FullScreenImagePlacement image = FullScreenImageRect(c.element, {640, 480}, c.choice);
    EXPECT_EQ(image.rect, c.image);
    EXPECT_EQ(image.scaleMode, c.imageScaleMode);
}

// Choice 1 stretches a video but keeps the aspect of a still image; choice 2 the reverse.
INSTANTIATE_TEST_SUITE_P(
    Choices, FullScreenPlacement,
    ::testing::Values(
        FullScreenCase{"OwnSize", {320, 240}, 0, {160, 120, 320, 240}, {160, 120, 320, 240}, 0},
        FullScreenCase{"TallChoice1", {240, 200}, 1, {0, 0, 640, 480}, {32, 0, 576, 480}, 1},
        FullScreenCase{"TallChoice2", {240, 200}, 2, {32, 0, 576, 480}, {0, 0, 640, 480}, 2},
        FullScreenCase{"WideChoice1", {320, 200}, 1, {0, 0, 640, 480}, {0, 40, 640, 400}, 1},
        FullScreenCase{"WideChoice2", {320, 200}, 2, {0, 40, 640, 400}, {0, 0, 640, 480}, 2},
        FullScreenCase{
            "LargerThanScreen", {800, 600}, 0, {-80, -60, 800, 600}, {-80, -60, 800, 600}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FullScreenOwnSize, CentresOnTheScreen) {
    EXPECT_EQ(FullScreenOwnSizeRect({80, 60}, {640, 480}), QRect(280, 210, 80, 60));
}

// Tiles cut off at the right and bottom count too: 7 columns from 0 to 600 and 5 rows from 0 to
// 400 make 35. Index 5 is therefore the top of the second column.
TEST(CoverPicture, WallpaperTilesColumnByColumnOverTheWholeCover) {
    const std::vector<QPoint> tiles = CoverTilePositions({100, 100}, {640, 480});
    ASSERT_EQ(tiles.size(), 35u);
    EXPECT_EQ(tiles.front(), QPoint(0, 0));
    EXPECT_EQ(tiles[1], QPoint(0, 100));
    EXPECT_EQ(tiles[5], QPoint(100, 0));
    EXPECT_EQ(tiles.back(), QPoint(600, 400));
}

// One side of zero is enough for an empty result; tiles of no width or height could never fill the
// cover.
TEST(CoverPicture, APictureOfNoSizeDrawsNothing) {
    EXPECT_TRUE(CoverTilePositions({0, 0}, {640, 480}).empty());
    EXPECT_TRUE(CoverTilePositions({0, 50}, {640, 480}).empty());
    EXPECT_TRUE(CoverTilePositions({50, 0}, {640, 480}).empty());
    EXPECT_FALSE(CoverCentredTopLeft({0, 0}, {640, 480}).has_value());
    EXPECT_FALSE(CoverCentredTopLeft({10, 0}, {640, 480}).has_value());
}

TEST(CoverPicture, CentredAtItsOwnSize) {
    EXPECT_EQ(CoverCentredTopLeft({100, 100}, {640, 480}), QPoint(270, 190));
    EXPECT_EQ(CoverCentredTopLeft({800, 600}, {640, 480}), QPoint(-80, -60));
}

TEST(CoverPicture, NeverStretchesAnIcon) {
    EXPECT_FALSE(CoverStretchAllowed("/pics/CLOCK.ICO"));
    EXPECT_FALSE(CoverStretchAllowed("/pics/clock.ico"));
    EXPECT_TRUE(CoverStretchAllowed("/pics/clock.bmp"));
    EXPECT_TRUE(CoverStretchAllowed("/pics/icons.png"));
    // The rule looks at the last three letters of the name, whatever comes before them.
    EXPECT_FALSE(CoverStretchAllowed("/pics/radico"));
}

// The values fit a frame of 8 across and 8 + 18 = 26 down. The small client is 200 + 20 = 220
// high, and its window is centred at (1280 - 308) / 2 = 486 and (1024 - 246) / 2 = 389. The large
// one is cut to 1280 - 8 = 1272 by 1024 - 26 = 998, and then scroll bars appear.
TEST(ImageWindow, FitsAroundThePictureUntilTheScreenLimitsIt) {
    const ViewerScreen screen{WindowsKind::Win95, {1280, 1024}, 18};
    const ImageWindowLayout small = ImageWindowLayoutFor({300, 200}, 20, screen);
    EXPECT_EQ(small.client, QSize(300, 220));
    EXPECT_FALSE(small.scrollBars);
    EXPECT_EQ(small.topLeft, QPoint(486, 389));

    const ImageWindowLayout large = ImageWindowLayoutFor({2000, 1500}, 20, screen);
    EXPECT_EQ(large.client, QSize(1272, 998));
    EXPECT_TRUE(large.scrollBars);
    EXPECT_EQ(large.topLeft, QPoint(0, 0));
}

TEST(ViewerCaption, NameAndStateInBrackets) {
    EXPECT_EQ(ViewerCaption("CLIP.AVI", "Stopped"), "CLIP.AVI - [Stopped]");
    EXPECT_EQ(ViewerCaption("", "Playing"), " - [Playing]");
}

} // namespace
} // namespace kv::play
