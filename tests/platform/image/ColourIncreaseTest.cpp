/*
 * Raises pictures to a higher colour depth and checks that nothing visible changes. A table pairs
 * source depths with numbered choices; SourceOf builds each source, IncreaseColours converts it,
 * and the result must show the same colours pixel for pixel. Indexed results must also keep the
 * source palette, while direct colour ones must have none.
 */
#include "platform/image/pixels/ColourIncrease.h"

#include "platform/image/PixmapFixtures.h"

#include <gtest/gtest.h>

namespace kv::image {
namespace {

struct IncreaseCase {
    int sourceBits;
    int choice;
    int resultBits; // 0: refused as not an increase
};

// An indexed depth gets 1 << bits colours, so 4 bits gives 16. The 16-bit picture is filled from
// the photo through SetColour, and later comparisons read what that picture itself shows, not the
// photo.
Pixmap SourceOf(int bits) {
    if (Pixmap::IsIndexedDepth(bits)) {
        return test::Indexed(9, 5, bits, 1 << bits);
    }
    Pixmap p = test::Photo(9, 5);
    if (bits == 16) {
        Pixmap deep = *Pixmap::Create(9, 5, 16);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 9; ++x) {
                deep.SetColour(x, y, p.Colour(x, y));
            }
        }
        return deep;
    }
    return p;
}

TEST(ColourIncrease, EveryDepthAndChoice) {
    // An equal depth is accepted and only a lower one is refused: {8, 2, 8} passes, {8, 1, 0} does
    // not. Choice 0 keeps the source depth.
    const IncreaseCase cases[] = {
        {1, 1, 4},   {1, 2, 8},  {1, 3, 24}, {2, 1, 4},   {4, 1, 4},   {4, 2, 8},
        {4, 3, 24},  {8, 1, 0},  {8, 2, 8},  {8, 3, 24},  {16, 1, 0},  {16, 2, 0},
        {16, 3, 24}, {24, 1, 0}, {24, 2, 0}, {24, 3, 24}, {24, 0, 24}, {1, 0, 1},
    };
    for (const IncreaseCase& c : cases) {
        const Pixmap source = SourceOf(c.sourceBits);
        const PixmapResult result = IncreaseColours(source, c.choice);
        if (c.resultBits == 0) {
            ASSERT_FALSE(result) << c.sourceBits << " by " << c.choice;
            EXPECT_EQ(result.Error(), PixelError::NotAnIncrease);
            continue;
        }
        ASSERT_TRUE(result) << c.sourceBits << " by " << c.choice;
        const Pixmap& out = result.Value();
        EXPECT_EQ(out.BitsPerPixel(), c.resultBits) << c.sourceBits << " by " << c.choice;
        // The count follows the depth, not the palette: a 1-bit source raised by choice 1 must
        // report 16 colours although its palette stays as it was.
        EXPECT_EQ(out.ColourCount(), std::uint64_t{1} << c.resultBits);
        EXPECT_EQ(test::Shown(out), test::Shown(source)) << c.sourceBits << " by " << c.choice;
        if (out.IsIndexed()) {
            EXPECT_EQ(out.Palette(), source.Palette());
        } else {
            EXPECT_TRUE(out.Palette().empty());
        }
    }
}

TEST(ColourIncrease, UnknownChoicesAreRefused) {
    const Pixmap source = SourceOf(4);
    EXPECT_EQ(IncreaseColours(source, 4).Error(), PixelError::UnknownChoice);
    EXPECT_EQ(IncreaseColours(source, -1).Error(), PixelError::UnknownChoice);
}

TEST(ColourIncrease, DepthOfEachChoice) {
    EXPECT_EQ(IncreaseDepth(ColourIncrease::None), 0);
    EXPECT_EQ(IncreaseDepth(ColourIncrease::Colours16), 4);
    EXPECT_EQ(IncreaseDepth(ColourIncrease::Colours256), 8);
    EXPECT_EQ(IncreaseDepth(ColourIncrease::Colours16M), 24);
}

} // namespace
} // namespace kv::image
