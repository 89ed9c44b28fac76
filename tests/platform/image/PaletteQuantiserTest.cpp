/*
 * Checks the nearest-colour search, the listing of a picture's distinct colours and the choice of
 * a reduced palette. A plain scan over the palette is the reference: the faster matcher must agree
 * with it index for index, and it also finds which chosen entry stands for a given colour. Palette
 * choice is judged by distance bounds rather than exact entries, except where a picture's own
 * colours fit and must come back unchanged. Pictures come from the shared fixtures or are built in
 * place, and random input starts from a fixed seed.
 */
#include "platform/image/pixels/PaletteQuantiser.h"

#include "platform/image/PixmapFixtures.h"
#include "platform/image/pixels/ColourMatcher.h"
#include "platform/image/pixels/Palettes.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace kv::image {
namespace {

// Compares squared distances, so no root is needed, and the strict comparison leaves a tie with
// the lower index. The coordinates are plain ints because callers also ask about points outside 0
// to 255. An index of 8 bits limits the palette to 256 entries, and an empty palette gives 0, so
// callers check the size before they use the result as a subscript.
std::uint8_t BruteNearest(const std::vector<Rgb>& palette, int r, int g, int b) {
    int best = std::numeric_limits<int>::max();
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = r - palette[i].r, dg = g - palette[i].g, db = b - palette[i].b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = static_cast<std::uint8_t>(i);
        }
    }
    return index;
}

// Draws from the caller's generator, so two calls give different palettes, and adding or
// reordering calls changes all the random data that follows. The distribution works on int because
// the standard does not define it for 8-bit types.
std::vector<Rgb> RandomPalette(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> channel(0, 255);
    std::vector<Rgb> palette(size);
    for (Rgb& c : palette) {
        c = {static_cast<std::uint8_t>(channel(random)), static_cast<std::uint8_t>(channel(random)),
             static_cast<std::uint8_t>(channel(random))};
    }
    return palette;
}

TEST(ColourMatcher, AgreesWithASearchOfTheWholePalette) {
    std::mt19937 random(7);
    // The one-entry palette must give index 0 for any point, 256 entries is the most an 8-bit
    // index can reach, and 37 is a size that is no power of two.
    std::vector<std::vector<Rgb>> palettes = {
        {StandardPalette16().begin(), StandardPalette16().end()},
        {{1, 2, 3}},
        RandomPalette(random, 256),
        RandomPalette(random, 37),
    };
    // Close neighbours and repeated entries: ties go to the lower index.
    std::vector<Rgb> crowded = RandomPalette(random, 60);
    // Each round appends a copy of entry i and then a colour from a tight line. For i = 4 these
    // are a copy of entry 4 at index 68 and {101, 100, 4} at index 69; the copy must never be the
    // answer, as entry 4 is equally near and comes first. The palette ends with 180 entries.
    for (int i = 0; i < 60; ++i) {
        crowded.push_back(crowded[static_cast<std::size_t>(i)]);
        crowded.push_back(
            {static_cast<std::uint8_t>(100 + i % 3), 100, static_cast<std::uint8_t>(i)});
    }
    palettes.push_back(crowded);
    std::uniform_int_distribution<int> channel(0, 255);
    for (const std::vector<Rgb>& palette : palettes) {
        ColourMatcher matcher(palette);
        // One matcher answers all the queries for its palette in random order, so an answer that
        // depended on earlier queries would show up here.
        for (int i = 0; i < 200000; ++i) {
            const int r = channel(random), g = channel(random), b = channel(random);
            ASSERT_EQ(matcher.Nearest(r, g, b), BruteNearest(palette, r, g, b))
                << r << "," << g << "," << b << " palette of " << palette.size();
        }
        // Error diffusion looks beyond the cube, up to half the range past either end.
        std::uniform_int_distribution<int> wide(ColourMatcher::kLow, ColourMatcher::kHigh);
        for (int i = 0; i < 100000; ++i) {
            const int r = wide(random), g = wide(random), b = wide(random);
            ASSERT_EQ(matcher.Nearest(r, g, b), BruteNearest(palette, r, g, b))
                << r << "," << g << "," << b << " palette of " << palette.size();
        }
        // The extreme corners are asked for by name because random draws over 512 levels a channel
        // would hit one given point about once in 134 million tries.
        ASSERT_EQ(matcher.Nearest(-128, -128, -128), BruteNearest(palette, -128, -128, -128));
        ASSERT_EQ(matcher.Nearest(383, 383, 383), BruteNearest(palette, 383, 383, 383));
        // Farther out the colour is held at the edge of that range rather than read past it.
        ASSERT_EQ(matcher.Nearest(-5000, 90, 9000), BruteNearest(palette, -128, 90, 383));
        // Cell corners are where a wrong candidate list shows first.
        for (int r = 0; r < 256; r += 7) {
            // Steps of 8 keep green on multiples of 8, while steps of 7 take red through every
            // remainder of 8. The blue values lie on both sides of 8 and of 128.
            for (int g = 0; g < 256; g += 8) {
                for (int b : {0, 7, 8, 127, 128, 255}) {
                    ASSERT_EQ(matcher.Nearest(r, g, b), BruteNearest(palette, r, g, b));
                }
            }
        }
    }
}

TEST(DistinctColours, ListsColoursInOrderOfFirstAppearanceUpToTheLimit) {
    Pixmap p = *Pixmap::Create(4, 2, 24);
    const Rgb colours[] = {{9, 9, 9}, {1, 2, 3}, {9, 9, 9}, {4, 5, 6},
                           {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {4, 5, 6}};
    for (int i = 0; i < 8; ++i) {
        // Fills the picture row by row, so first appearance follows the order of the array.
        p.SetColour(i % 4, i / 4, colours[i]);
    }
    const auto all = DistinctColours(p, 4);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (std::vector<Rgb>{{9, 9, 9}, {1, 2, 3}, {4, 5, 6}, {0, 0, 0}}));
    // The picture has four colours, so a limit of 3 yields no list at all rather than the first
    // three.
    EXPECT_FALSE(DistinctColours(p, 3));

    // Indexed: the colours shown, so equal palette entries count once and unused ones not at
    // all.
    Pixmap indexed = *Pixmap::Create(3, 1, 4, {{5, 5, 5}, {7, 7, 7}, {5, 5, 5}, {8, 8, 8}});
    indexed.SetIndex(0, 0, 2);
    indexed.SetIndex(1, 0, 0);
    indexed.SetIndex(2, 0, 1);
    // The pixels show entries 2, 0 and 1, that is the greys 5, 5 and 7.
    EXPECT_EQ(*DistinctColours(indexed, 256), (std::vector<Rgb>{{5, 5, 5}, {7, 7, 7}}));
}

TEST(OptimalPalette, IsThePicturesOwnColoursWhenTheyFit) {
    const Pixmap p = test::FewColours(40, 40, 256);
    const std::vector<Rgb> palette = OptimalPalette(p, 256);
    // The fixture's green channel is its pattern index, so there are at most 256 colours and the
    // list exists at this limit. The comparison also fixes the order of the entries.
    EXPECT_EQ(palette, *DistinctColours(p, 256));
    // A picture without pixels still gives one entry, so a caller can always look up index 0.
    EXPECT_EQ(OptimalPalette(Pixmap{}, 256), (std::vector<Rgb>{Rgb{}}));
}

TEST(OptimalPalette, FindsTheClustersOfAPicture) {
    // Four tight clusters of 100 colours each: four entries should sit on their centres.
    const Rgb centres[] = {{40, 40, 200}, {200, 60, 60}, {90, 220, 90}, {230, 230, 230}};
    Pixmap p = *Pixmap::Create(100, 40, 24);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Rows 0 to 9 belong to the first centre, the next ten to the second, and so on. The
            // offsets d and e run from -5 to 4, so column 37 has d = 2 and e = -2. The centres lie
            // far enough from 0 and 255 that no cast wraps.
            const Rgb c = centres[y / 10];
            const int d = x % 10 - 5;
            const int e = x / 10 - 5;
            p.SetColour(x, y,
                        {static_cast<std::uint8_t>(c.r + d), static_cast<std::uint8_t>(c.g + e),
                         static_cast<std::uint8_t>(c.b + (d + e) / 2)});
        }
    }
    const std::vector<Rgb> palette = OptimalPalette(p, 4);
    ASSERT_EQ(palette.size(), 4u);
    for (const Rgb& centre : centres) {
        // The order of the entries is not fixed, so each centre looks for its nearest one. The
        // offsets average half a level below zero in red and green, hence a tolerance of 3 over
        // the three channels instead of equality.
        const Rgb nearest = palette[BruteNearest(palette, centre.r, centre.g, centre.b)];
        EXPECT_LE(std::abs(nearest.r - centre.r) + std::abs(nearest.g - centre.g) +
                      std::abs(nearest.b - centre.b),
                  3)
            << int{centre.r} << "," << int{centre.g} << "," << int{centre.b};
    }
}

TEST(OptimalPalette, ColoursCloserThanItsGridStillGetAPalette) {
    // 400 colours that differ by one or two levels fall into a handful of histogram cells.
    Pixmap p = *Pixmap::Create(20, 20, 24);
    // Halves go to red and green and the remainders to blue, so x = 5, y = 2 gives {102, 51, 1}
    // and no two pixels share a colour. With 400 colours for 256 entries, the picture's own
    // colours cannot simply be returned.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            p.SetColour(x, y,
                        {static_cast<std::uint8_t>(100 + x / 2),
                         static_cast<std::uint8_t>(50 + y / 2),
                         static_cast<std::uint8_t>(x % 2 + 2 * (y % 2))});
        }
    }
    const std::vector<Rgb> palette = OptimalPalette(p, 256);
    ASSERT_FALSE(palette.empty());
    ASSERT_LE(palette.size(), 256u);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const Rgb c = p.Colour(x, y);
            const Rgb q = palette[BruteNearest(palette, c.r, c.g, c.b)];
            // The first and last pixels are 21 levels apart in total, so a palette of a single
            // entry would miss one of them by more than 6 and fail.
            EXPECT_LE(std::abs(c.r - q.r) + std::abs(c.g - q.g) + std::abs(c.b - q.b), 6);
        }
    }
    // An indexed picture asked for fewer entries than it uses.
    const std::vector<Rgb> small = OptimalPalette(test::Indexed(32, 32, 8, 200), 16);
    // The index pattern reaches 31 + 3 * 31 = 124, so 125 different colours compete for the 16
    // entries.
    EXPECT_EQ(small.size(), 16u);
}

TEST(OptimalPalette, KeepsTheErrorOfARichPictureLow) {
    const Pixmap p = test::Photo(160, 120, 3);
    for (int size : {16, 64, 256}) {
        const std::vector<Rgb> palette = OptimalPalette(p, size);
        ASSERT_LE(palette.size(), static_cast<std::size_t>(size));
        // The palette may fall a little short of the request, but not by much: at least 14 of 16,
        // 57 of 64 and 230 of 256 entries.
        ASSERT_GE(palette.size(), static_cast<std::size_t>(size) * 9 / 10);
        ColourMatcher matcher(palette);
        double error = 0;
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                const Rgb c = p.Colour(x, y);
                const Rgb q = palette[matcher.Nearest(c.r, c.g, c.b)];
                error += (c.r - q.r) * (c.r - q.r) + (c.g - q.g) * (c.g - q.g) +
                         (c.b - q.b) * (c.b - q.b);
            }
        }
        // Dividing by three values per pixel makes this an error per channel, the same measure as
        // the bound below. For 64 entries the bound is 255 / 8 / 1.732, about 18.4 levels.
        const double rms = std::sqrt(error / (3.0 * p.Width() * p.Height()));
        // A uniform grid of the same size would leave about 255 / (2 cbrt(size)) / sqrt(3).
        EXPECT_LT(rms, 255.0 / (2 * std::cbrt(size)) / std::sqrt(3.0)) << size;
    }
}

} // namespace
} // namespace kv::image
