/*
 * Reduces synthetic pictures to black and white, greys, 16 colours or a palette made for the
 * picture, and measures what the dither methods do to them. Flat areas and ramps are used because
 * their expected averages can be worked out: a dithered area must average to the colour it
 * replaces. Exact cases cover thresholds, pattern shape, kernel weights and palette colours that
 * must come through unchanged. The choices are passed either as plain numbers, where unknown
 * values must give an error, or as the enum with dither options.
 */
#include "platform/image/pixels/ColourReduction.h"

#include "platform/image/PixmapFixtures.h"
#include "platform/image/pixels/Palettes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace kv::image {
namespace {

using test::GreyRows;
using test::Uniform;

// Counts exact white only, and does not clip: the rectangle has to lie inside the picture. In a
// black and white result, count * 255 / area is the mean grey of the area, which the dither tests
// rely on.
int WhiteCount(const Pixmap& p, int x0, int y0, int w, int h) {
    int white = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            white += p.Colour(x, y) == Rgb{255, 255, 255} ? 1 : 0;
        }
    }
    return white;
}

double RowMeanGrey(const Pixmap& p, int y) {
    double sum = 0;
    for (int x = 0; x < p.Width(); ++x) {
        sum += Luminance(p.Colour(x, y));
    }
    return sum / p.Width();
}

// Passed to GreyRows this gives one row per level, so the row number is the grey level. The
// counter is an int because a byte could never reach 256 and the loop would not end.
std::vector<int> AllLevels() {
    std::vector<int> levels(256);
    for (int i = 0; i < 256; ++i) {
        levels[static_cast<std::size_t>(i)] = i;
    }
    return levels;
}

// The order matters as much as the colours, since other tests expect fixed indexes: 7 is the
// lighter grey (192) and 8 the darker one (128).
TEST(StandardPalette, IsTheSixteenDisplayColoursInSystemOrder) {
    const Rgb expected[16] = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    // Stops the test on a wrong size, so that the loop below cannot read past the end of the
    // palette.
    ASSERT_EQ(StandardPalette16().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(StandardPalette16()[i], expected[i]) << "entry " << i;
    }
    EXPECT_EQ(BlackWhitePalette()[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(BlackWhitePalette()[1], (Rgb{255, 255, 255}));
    for (int i = 0; i < 256; ++i) {
        const auto g = static_cast<std::uint8_t>(i);
        EXPECT_EQ(GreyPalette()[static_cast<std::size_t>(i)], (Rgb{g, g, g}));
    }
}

// Every reduction with every dither method gives the depth, count and palette it names.
class ReductionResult : public testing::TestWithParam<std::tuple<int, int>> {};

// The raw numbers 1 to 4 stand for black and white, greyscale, 16 colours and a palette of the
// picture's own. Only the first three have a fixed palette to compare with; for the fourth just
// the size is known beforehand, and this photo must fill all 256 entries.
TEST_P(ReductionResult, ReportsItsDepthAndPalette) {
    const auto [reduction, dither] = GetParam();
    const Pixmap source = test::Photo(40, 30);
    const PixmapResult result = ReduceColours(source, reduction, dither);
    ASSERT_TRUE(result);
    const Pixmap& out = result.Value();
    EXPECT_EQ(out.Width(), 40);
    EXPECT_EQ(out.Height(), 30);
    switch (reduction) {
    case 1:
        EXPECT_EQ(out.BitsPerPixel(), 1);
        EXPECT_EQ(out.ColourCount(), 2u);
        EXPECT_TRUE(std::equal(out.Palette().begin(), out.Palette().end(),
                               BlackWhitePalette().begin(), BlackWhitePalette().end()));
        break;
    case 2:
        EXPECT_EQ(out.BitsPerPixel(), 8);
        EXPECT_EQ(out.ColourCount(), 256u);
        EXPECT_TRUE(std::equal(out.Palette().begin(), out.Palette().end(), GreyPalette().begin(),
                               GreyPalette().end()));
        break;
    case 3:
        EXPECT_EQ(out.BitsPerPixel(), 4);
        EXPECT_EQ(out.ColourCount(), 16u);
        EXPECT_TRUE(std::equal(out.Palette().begin(), out.Palette().end(),
                               StandardPalette16().begin(), StandardPalette16().end()));
        break;
    case 4:
        EXPECT_EQ(out.BitsPerPixel(), 8);
        EXPECT_EQ(out.ColourCount(), 256u);
        EXPECT_EQ(out.PaletteSize(), 256);
        break;
    }
    for (int y = 0; y < out.Height(); ++y) {
        for (std::uint8_t index : out.Row(y)) {
            // A pixel's index must name an existing palette entry, whatever the storage could
            // hold.
            ASSERT_LT(index, out.PaletteSize());
        }
    }
}

// Range leaves out its end value, so this runs reductions 1 to 4 with dithers 0 to 3, sixteen
// combinations.
INSTANTIATE_TEST_SUITE_P(EveryChoice, ReductionResult,
                         testing::Combine(testing::Range(1, 5), testing::Range(0, 4)));

TEST(ColourReduction, ThinPicturesKeepEveryIndexInsideThePalette) {
    // Kernels reach two pixels past either side and a row down; thin pictures take them all.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}};
    for (const auto& [w, h] : sizes) {
        const Pixmap source = test::Photo(w, h, 5);
        for (int reduction = 1; reduction < 5; ++reduction) {
            for (int dither = 0; dither < 4; ++dither) {
                const Pixmap out = ReduceColours(source, reduction, dither).Value();
                ASSERT_EQ(out.Width(), w);
                ASSERT_EQ(out.Height(), h);
                for (int y = 0; y < h; ++y) {
                    for (std::uint8_t index : out.Row(y)) {
                        ASSERT_LT(index, out.PaletteSize());
                    }
                }
            }
        }
    }
}

// Reduction 0 returns an equal picture even when a dither method is given. The last line pairs a
// known reduction with dither 4, so the dither number has to be checked separately from the
// reduction.
TEST(ColourReduction, NoneAndUnknownChoices) {
    const Pixmap source = test::Photo(8, 8);
    const PixmapResult none = ReduceColours(source, 0, 3);
    ASSERT_TRUE(none);
    EXPECT_EQ(none.Value(), source);
    EXPECT_EQ(ReduceColours(source, 5, 0).Error(), PixelError::UnknownChoice);
    EXPECT_EQ(ReduceColours(source, -1, 0).Error(), PixelError::UnknownChoice);
    EXPECT_EQ(ReduceColours(source, 1, 4).Error(), PixelError::UnknownChoice);
}

// Level 127 must leave its row of four pixels black and level 128 must turn all four white;
// running all 256 levels also shows that there is no second switch anywhere.
TEST(BlackWhite, WithoutDitherIsAHardThresholdAt128) {
    const Pixmap out = ReduceColours(GreyRows(4, AllLevels()), ColourReduction::BlackWhite, {});
    for (int level = 0; level < 256; ++level) {
        EXPECT_EQ(WhiteCount(out, 0, level, 4, 1), level >= 128 ? 4 : 0) << "level " << level;
    }
}

// A plain mean of the channels would be 85 for both colours and turn both black, so the white
// result for green shows that the channels are weighted.
TEST(BlackWhite, ThresholdUsesLuminance) {
    // Pure green is bright (150), pure blue dark (29).
    const Pixmap green = ReduceColours(Uniform(2, 2, {0, 255, 0}), ColourReduction::BlackWhite, {});
    const Pixmap blue = ReduceColours(Uniform(2, 2, {0, 0, 255}), ColourReduction::BlackWhite, {});
    EXPECT_EQ(WhiteCount(green, 0, 0, 2, 2), 4);
    EXPECT_EQ(WhiteCount(blue, 0, 0, 2, 2), 0);
}

TEST(BlackWhite, BayerTurnsEachGreyIntoItsShareOfEveryBlock) {
    const std::pair<int, int> cases[] = {{0, 0},    {4, 1},    {64, 16},  {127, 32},
                                         {128, 32}, {192, 48}, {251, 63}, {255, 64}};
    for (const auto& [level, white] : cases) {
        const Pixmap out = ReduceColours(GreyRows(32, std::vector<int>(24, level)),
                                         ColourReduction::BlackWhite, {DitherMethod::Bayer});
        // The picture is 32 x 24, which makes twelve whole blocks. Each is counted by itself, so a
        // surplus in one cannot hide a shortage in another.
        for (int by = 0; by < 24; by += 8) {
            for (int bx = 0; bx < 32; bx += 8) {
                EXPECT_EQ(WhiteCount(out, bx, by, 8, 8), white)
                    << "level " << level << " block " << bx << "," << by;
            }
        }
    }
}

TEST(BlackWhite, BayerPatternsNestAndRepeatEveryEightPixels) {
    // A pixel white at one grey stays white at every lighter grey: ordered patterns grow.
    Pixmap previous = ReduceColours(GreyRows(16, std::vector<int>(16, 0)),
                                    ColourReduction::BlackWhite, {DitherMethod::Bayer});
    for (int level = 1; level < 256; ++level) {
        const Pixmap out = ReduceColours(GreyRows(16, std::vector<int>(16, level)),
                                         ColourReduction::BlackWhite, {DitherMethod::Bayer});
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Index 1 is white in the fixed two-colour palette. Pixels may turn white from one
                // level to the next but may not turn black again.
                if (previous.Index(x, y) == 1) {
                    ASSERT_EQ(out.Index(x, y), 1) << level << " at " << x << "," << y;
                }
                // Compares each pixel with its counterpart in the top left tile, which proves the
                // period of eight on both axes.
                ASSERT_EQ(out.Index(x, y), out.Index(x % 8, y % 8));
            }
        }
        // Each level is compared with the one just below it; by that chain the nesting holds
        // between any two levels.
        previous = out;
    }
    // The darkest grey that shows any white lights one pixel per block, and no two pixels
    // that light up at consecutive levels are neighbours of each other's first row.
    const Pixmap one = ReduceColours(GreyRows(8, std::vector<int>(8, 4)),
                                     ColourReduction::BlackWhite, {DitherMethod::Bayer});
    const Pixmap two = ReduceColours(GreyRows(8, std::vector<int>(8, 8)),
                                     ColourReduction::BlackWhite, {DitherMethod::Bayer});
    // Level 4 gives 64 * 4 / 255, about 1, and level 8 about 2. The search below depends on these
    // exact counts: with them each pair of coordinates is set once and none is left at -1.
    ASSERT_EQ(WhiteCount(one, 0, 0, 8, 8), 1);
    ASSERT_EQ(WhiteCount(two, 0, 0, 8, 8), 2);
    // The second white pixel sits four pixels away on both axes, the farthest place in an
    // 8 x 8 tile.
    int firstX = -1, firstY = -1, secondX = -1, secondY = -1;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The patterns nest, so the pixel white at level 4 is white at level 8 too. Testing
            // the lighter pattern only in the else branch leaves just the newly lit pixel.
            if (one.Index(x, y) == 1) {
                firstX = x;
                firstY = y;
            } else if (two.Index(x, y) == 1) {
                secondX = x;
                secondY = y;
            }
        }
    }
    EXPECT_EQ(std::abs(firstX - secondX), 4);
    EXPECT_EQ(std::abs(firstY - secondY), 4);
}

// The name becomes part of the generated test name, so it has to be unique and may hold only
// letters, digits and underscores. In the options, the flag after the method selects the
// serpentine scan.
struct DiffusionCase {
    const char* name;
    DitherOptions dither;
};

class ErrorDiffusion : public testing::TestWithParam<DiffusionCase> {};

// A row holds the greys 0 to 255 once each, so its mean is 127.5, and a stripe starting at column
// left averages left + 7.5. One pixel shifts a row mean by about 1, so the row tolerance allows
// roughly 12 pixels; a stripe has 1024 pixels and its tolerance allows about 16.
TEST_P(ErrorDiffusion, KeepsTheMeanGreyOfEveryRowAndColumnOfARamp) {
    Pixmap ramp = *Pixmap::Create(256, 64, 24);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
            const auto g = static_cast<std::uint8_t>(x);
            ramp.SetColour(x, y, {g, g, g});
        }
    }
    const Pixmap out = ReduceColours(ramp, ColourReduction::BlackWhite, GetParam().dither);
    for (int y = 0; y < 64; ++y) {
        EXPECT_NEAR(RowMeanGrey(out, y), 127.5, 12.0) << "row " << y;
    }
    // Down the ramp every stripe of 16 columns keeps its own grey; a threshold would make the
    // left half black and the right half white.
    for (int left = 0; left < 256; left += 16) {
        const int white = WhiteCount(out, left, 0, 16, 64);
        EXPECT_NEAR(white * 255.0 / (16 * 64), left + 7.5, 4.0) << "stripe " << left;
    }
}

TEST_P(ErrorDiffusion, KeepsTheMeanGreyOfFlatAreas) {
    // Past the first rows, where the error builds up, every band of 8 rows shows the level.
    for (int level = 16; level < 240; ++level) {
        const Pixmap out = ReduceColours(GreyRows(128, std::vector<int>(40, level)),
                                         ColourReduction::BlackWhite, GetParam().dither);
        // The band slides down one row at a time, so its starts run from 8 to 32 and a local drift
        // cannot hide between fixed bands. It holds 1024 pixels, and a tolerance of 10 equals
        // about 40 of them.
        for (int top = 8; top + 8 <= 40; ++top) {
            const double mean = WhiteCount(out, 0, top, 128, 8) * 255.0 / (128 * 8);
            ASSERT_NEAR(mean, level, 10.0) << "level " << level << " rows from " << top;
        }
    }
}

// Near the ends of the scale very few pixels differ from the background: level 1 needs one white
// pixel in 255. The area is therefore 256 x 256, where that makes about 257 white pixels and the
// mean can be held to within 1.
TEST_P(ErrorDiffusion, KeepsTheMeanGreyOfAreasNearBlackAndWhite) {
    for (int level : {1, 2, 3, 5, 8, 12, 15, 240, 246, 250, 253, 254}) {
        const Pixmap out = ReduceColours(GreyRows(256, std::vector<int>(256, level)),
                                         ColourReduction::BlackWhite, GetParam().dither);
        const double mean = WhiteCount(out, 0, 0, 256, 256) * 255.0 / (256 * 256);
        EXPECT_NEAR(mean, level, 1.0) << "level " << level;
    }
}

// The palette contains all eight corners of the colour cube, so every colour here can be reached
// as a mixture. The channels are averaged separately over 4096 pixels, which catches error lost or
// leaked in just one of them.
TEST_P(ErrorDiffusion, KeepsTheMeanColourOfAFlatAreaWith16Colours) {
    const Rgb colours[] = {{100, 150, 200}, {30, 60, 90},  {220, 40, 170},
                           {160, 160, 160}, {250, 5, 250}, {10, 10, 240}};
    for (const Rgb colour : colours) {
        const Pixmap out =
            ReduceColours(Uniform(64, 64, colour), ColourReduction::Colours16, GetParam().dither);
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgb c = out.Colour(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
            }
        }
        EXPECT_NEAR(r / 4096, colour.r, 3.0);
        EXPECT_NEAR(g / 4096, colour.g, 3.0);
        EXPECT_NEAR(b / 4096, colour.b, 3.0);
    }
}

TEST_P(ErrorDiffusion, LeavesColoursOfThePaletteAlone) {
    Pixmap source = *Pixmap::Create(32, 16, 24);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Gives runs of four equal pixels, shifted by one palette entry per row, so that all
            // 16 colours occur and many different ones touch. An exact match leaves no error to
            // pass on; any that appeared would reach a neighbour of another colour.
            source.SetColour(x, y, StandardPalette16()[static_cast<std::size_t>((x / 4 + y) % 16)]);
        }
    }
    const Pixmap out = ReduceColours(source, ColourReduction::Colours16, GetParam().dither);
    EXPECT_EQ(test::Shown(out), test::Shown(source));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ErrorDiffusion,
    testing::Values(DiffusionCase{"FloydSteinbergSerpentine", {DitherMethod::FloydSteinberg, true}},
                    DiffusionCase{"FloydSteinbergOneWay", {DitherMethod::FloydSteinberg, false}},
                    DiffusionCase{"BurkesSerpentine", {DitherMethod::Burkes, true}},
                    DiffusionCase{"BurkesOneWay", {DitherMethod::Burkes, false}}),
    [](const testing::TestParamInfo<DiffusionCase>& info) { return info.param.name; });

TEST(ErrorDiffusionKernels, EachSpreadsItsOwnWeights) {
    // One row of grey 100: only the taps to the right stay in the picture. Worked by hand:
    // Floyd-Steinberg passes 7/16 of the error on and lights the second pixel; Burkes passes
    // 8/32 and 4/32 over two pixels and lights the third.
    const Pixmap row = GreyRows(4, {100});
    const Pixmap floyd =
        ReduceColours(row, ColourReduction::BlackWhite, {DitherMethod::FloydSteinberg, false});
    const Pixmap burkes =
        ReduceColours(row, ColourReduction::BlackWhite, {DitherMethod::Burkes, false});
    // The first pixel, 100, turns black and passes on 43.75. The second reaches 143.75, turns
    // white and passes on about -48.7. The third falls to 51.3 and the fourth gets to about 122.5,
    // still under 128.
    const std::vector<std::uint8_t> floydWhite = {0, 1, 0, 0};
    // The first pixel gives 25 to the second and 12.5 to the third. The second, at 125, stays
    // black and adds 31.25, so the third reaches 143.75 and turns white. The fourth ends near 88.
    const std::vector<std::uint8_t> burkesWhite = {0, 0, 1, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(floyd.Row(0).begin(), floyd.Row(0).end()), floydWhite);
    EXPECT_EQ(std::vector<std::uint8_t>(burkes.Row(0).begin(), burkes.Row(0).end()), burkesWhite);
    // And the rows below: 3 x 2 of the same grey under Floyd-Steinberg.
    const Pixmap block = ReduceColours(GreyRows(3, {100, 100}), ColourReduction::BlackWhite,
                                       {DitherMethod::FloydSteinberg, false});
    // In the lower row the first pixel gets 31.25 and -20.9 from above and stays black at about
    // 110. The middle one gets 6.25, -34.8 and 9.6 from above and 48.3 from the left, reaching
    // about 129, just over the threshold. A small mistake in a downward weight would therefore
    // change the row.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(std::vector<std::uint8_t>(block.Row(y).begin(), block.Row(y).end()),
                  (std::vector<std::uint8_t>{0, 1, 0}))
            << "row " << y;
    }
}

TEST(ErrorDiffusionScan, SerpentineAndOneWayDifferButBothMix) {
    const Pixmap source = GreyRows(64, std::vector<int>(16, 77));
    const Pixmap oneWay =
        ReduceColours(source, ColourReduction::BlackWhite, {DitherMethod::FloydSteinberg, false});
    const Pixmap serpentine =
        ReduceColours(source, ColourReduction::BlackWhite, {DitherMethod::FloydSteinberg, true});
    // The scans part from the second row on, where the serpentine one runs backwards. Equal
    // pictures would mean that the flag has no effect.
    EXPECT_NE(oneWay, serpentine);
    // The first row is scanned the same way by both.
    EXPECT_TRUE(std::equal(oneWay.Row(0).begin(), oneWay.Row(0).end(), serpentine.Row(0).begin()));
}

TEST(Bayer16, LeavesColoursOfThePaletteAloneAndMixesBetweenThem) {
    Pixmap source = *Pixmap::Create(16, 16, 24);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            source.SetColour(x, y, StandardPalette16()[static_cast<std::size_t>((x + y) % 16)]);
        }
    }
    EXPECT_EQ(test::Shown(ReduceColours(source, ColourReduction::Colours16, {DitherMethod::Bayer})),
              test::Shown(source));
    // Half way between black and dark red: half of each block of either.
    const Pixmap mixed =
        ReduceColours(Uniform(8, 8, {64, 0, 0}), ColourReduction::Colours16, {DitherMethod::Bayer});
    const std::vector<Rgb> shown = test::Shown(mixed);
    const auto darkRed = std::count(shown.begin(), shown.end(), Rgb{128, 0, 0});
    // Red 64 is half of 128, so 32 of the 64 pixels should be dark red; one pixel is allowed for
    // rounding.
    EXPECT_NEAR(darkRed, 32, 1);
    // The remaining pixels must all be black, so no third colour may enter the mixture.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), Rgb{0, 0, 0}), 64 - darkRed);
}

// In a block of 64 pixels, one pixel changed from 0 to 255 moves a channel's mean by almost 4, so
// the tolerance is about one such pixel. The picture is 16 x 16 so that the block diagonally below
// can be compared for the repeat.
TEST(Bayer16, EveryBlockShowsTheColourOnAverageInARepeatingPattern) {
    const Rgb colours[] = {{100, 150, 200}, {30, 60, 90},  {220, 40, 170},
                           {160, 160, 160}, {250, 5, 250}, {64, 200, 10}};
    for (const Rgb colour : colours) {
        const Pixmap out = ReduceColours(Uniform(16, 16, colour), ColourReduction::Colours16,
                                         {DitherMethod::Bayer});
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const Rgb c = out.Colour(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ASSERT_EQ(out.Index(x + 8, y + 8), out.Index(x, y));
            }
        }
        EXPECT_NEAR(r / 64, colour.r, 4.0) << int{colour.r} << "," << int{colour.g};
        EXPECT_NEAR(g / 64, colour.g, 4.0) << int{colour.r} << "," << int{colour.g};
        EXPECT_NEAR(b / 64, colour.b, 4.0) << int{colour.r} << "," << int{colour.g};
    }
}

// Entry i of the grey palette is grey i, so the index can be read as the brightness itself. The
// expected values fit weights of 0.299, 0.587 and 0.114 rounded to nearest: {10, 200, 30} gives
// 2.99 + 117.4 + 3.42 = 123.81, thus 124.
TEST(Greyscale, IndexIsTheLuminance) {
    const std::pair<Rgb, int> cases[] = {
        {{0, 0, 0}, 0},     {{255, 255, 255}, 255}, {{90, 90, 90}, 90},  {{255, 0, 0}, 76},
        {{0, 255, 0}, 150}, {{0, 0, 255}, 29},      {{10, 200, 30}, 124}};
    for (const auto& [colour, grey] : cases) {
        const Pixmap out = ReduceColours(Uniform(3, 2, colour), ColourReduction::Greyscale, {});
        EXPECT_EQ(out.Index(2, 1), grey)
            << int{colour.r} << "," << int{colour.g} << "," << int{colour.b};
        EXPECT_EQ(Luminance(colour), grey);
    }
}

// Each colour lies close to one entry without matching it. For {200, 190, 185} the squared
// distance to the light grey, entry 7, is 64 + 4 + 49 = 117.
TEST(Colours16, NearestColourWithoutDither) {
    const std::pair<Rgb, int> cases[] = {{{10, 5, 0}, 0},      {{140, 10, 20}, 1},
                                         {{200, 190, 185}, 7}, {{120, 130, 125}, 8},
                                         {{250, 250, 10}, 11}, {{240, 250, 245}, 15}};
    for (const auto& [colour, index] : cases) {
        const Pixmap out = ReduceColours(Uniform(1, 1, colour), ColourReduction::Colours16, {});
        EXPECT_EQ(out.Index(0, 0), index);
    }
}

// Up to 256 colours fit an 8-bit palette as they are, so there is no error to dither. The pictures
// with 256 colours test that limit itself, and the last check shows that a palette of 200 is not
// padded to 256.
TEST(Colours256, PictureWithFewColoursKeepsThemExactlyWithAnyDither) {
    const Pixmap direct = test::FewColours(50, 40, 200);
    const Pixmap indexed = test::Indexed(30, 30, 8, 256);
    const Pixmap full = test::FewColours(64, 64, 256);
    for (const Pixmap* source : {&direct, &indexed, &full}) {
        for (int dither = 0; dither < 4; ++dither) {
            const Pixmap out = ReduceColours(*source, 4, dither).Value();
            EXPECT_EQ(out.BitsPerPixel(), 8);
            EXPECT_EQ(test::Shown(out), test::Shown(*source)) << "dither " << dither;
        }
    }
    EXPECT_EQ(ReduceColours(direct, ColourReduction::Colours256, {}).PaletteSize(), 200);
}

// Averages over pixels and the three channels. Both pictures must have the same size and at least
// one pixel, since the area is a divisor. Channel differences are computed as int, so negative
// ones do not wrap.
double MeanSquaredError(const Pixmap& a, const Pixmap& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Rgb p = a.Colour(x, y);
            const Rgb q = b.Colour(x, y);
            sum +=
                (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
        }
    }
    return sum / (3.0 * a.Width() * a.Height());
}

TEST(Colours256, ManyColoursGetAPaletteMadeForThePicture) {
    const Pixmap source = test::Photo(200, 150);
    const Pixmap own = ReduceColours(source, ColourReduction::Colours256, {});
    const Pixmap fixed = ReduceColours(source, ColourReduction::Colours16, {});
    const double ownError = MeanSquaredError(source, own);
    // Noise of +-8 alone costs about 21; a good palette stays close to that.
    EXPECT_LT(ownError, 40.0);
    // The fixed 16 colours serve as the yardstick: the picture's own palette must do more than ten
    // times better.
    EXPECT_LT(ownError * 10, MeanSquaredError(source, fixed));
    // Colours become tuples because a set needs an ordering, which tuples bring with them.
    // Counting distinct entries exposes a palette that wastes places on duplicates; at least 241
    // must differ.
    const std::set<std::tuple<int, int, int>> distinct = [&] {
        std::set<std::tuple<int, int, int>> s;
        for (const Rgb& c : own.Palette()) {
            s.insert({c.r, c.g, c.b});
        }
        return s;
    }();
    EXPECT_GT(distinct.size(), 240u);
}

// The depth is the smallest of 1, 2, 4 and 8 bits whose indexes cover the palette: 4 colours fit
// in 2 bits, 5 need 4, and 17 need 8. The refused sizes, 0 and 257, lie just outside the valid
// range.
TEST(ReduceToPalette, DepthFollowsThePaletteSizeAndBadPalettesAreRefused) {
    const Pixmap source = test::Photo(10, 10);
    const std::pair<std::size_t, int> cases[] = {{1, 1}, {2, 1},  {3, 2},  {4, 2},
                                                 {5, 4}, {16, 4}, {17, 8}, {256, 8}};
    for (const auto& [size, bits] : cases) {
        std::vector<Rgb> palette(size);
        for (std::size_t i = 0; i < size; ++i) {
            palette[i] = {static_cast<std::uint8_t>(i), 0, 0};
        }
        const PixmapResult out = ReduceToPalette(source, palette, {DitherMethod::FloydSteinberg});
        ASSERT_TRUE(out);
        EXPECT_EQ(out.Value().BitsPerPixel(), bits) << size;
        EXPECT_EQ(out.Value().Palette(), palette);
    }
    EXPECT_EQ(ReduceToPalette(source, {}, {}).Error(), PixelError::BadPalette);
    EXPECT_EQ(ReduceToPalette(source, std::vector<Rgb>(257), {}).Error(), PixelError::BadPalette);
}

// A picture without pixels is valid input: every combination must succeed and return an empty
// picture, not an error.
TEST(ColourReduction, EmptyAndIndexedSourcesWork) {
    const Pixmap empty;
    for (int reduction = 1; reduction < 5; ++reduction) {
        for (int dither = 0; dither < 4; ++dither) {
            const PixmapResult out = ReduceColours(empty, reduction, dither);
            ASSERT_TRUE(out);
            EXPECT_TRUE(out.Value().IsEmpty());
        }
    }
    // A 1-bit picture through greyscale shows the same two greys.
    const Pixmap bw = *Pixmap::Create(2, 1, 1, {{0, 0, 0}, {255, 255, 255}});
    Pixmap source = bw;
    source.SetIndex(1, 0, 1);
    // The grey palette holds both levels exactly, so Burkes has no error to spread and the indexes
    // come out as 0 and 255.
    const Pixmap grey = ReduceColours(source, ColourReduction::Greyscale, {DitherMethod::Burkes});
    EXPECT_EQ(grey.Index(0, 0), 0);
    EXPECT_EQ(grey.Index(1, 0), 255);
}

} // namespace
} // namespace kv::image
