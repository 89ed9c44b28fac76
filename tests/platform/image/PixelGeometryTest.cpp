/*
 * Checks quarter turns, flips, inversion and cropping of pictures, and the making of a rectangle
 * from two corners. The parameterised tests run once on a 24-bit picture and once on an 8-bit
 * indexed one, so both kinds of storage must obey the same rules. Results are compared with the
 * source pixel by pixel and with each other, for example two flips with a half turn. Angles, axes
 * and regions that cannot be used must come back as error values.
 */
#include "platform/image/PixmapFixtures.h"
#include "platform/image/pixels/Geometry.h"

#include <gtest/gtest.h>

namespace kv::image {
namespace {

// 3 x 2 pictures whose every pixel is different, in both storage kinds.
Pixmap DirectSample() {
    // Red carries the column and green the row, so a misplaced pixel tells where it came from:
    // {20, 1, 7} is column 2, row 1.
    Pixmap p = *Pixmap::Create(3, 2, 24);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            p.SetColour(x, y, {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(y), 7});
        }
    }
    return p;
}

Pixmap IndexedSample() {
    Pixmap p = test::Indexed(3, 2, 8, 6);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Numbers the six pixels in reading order, so (1, 1) holds 4 and each palette entry is
            // used exactly once. The fixture's entries all differ in green.
            p.SetIndex(x, y, static_cast<std::uint8_t>(y * 3 + x));
        }
    }
    return p;
}

class Geometry : public testing::TestWithParam<bool> {
protected:
    Pixmap Sample() const { return GetParam() ? IndexedSample() : DirectSample(); }
};

// A clockwise quarter turn sends (x, y) to (height - 1 - y, x), so in this 3 x 2 picture (2, 0)
// lands on (1, 2). Unequal sides make a result that keeps the old width and height fail at once.
TEST_P(Geometry, QuarterTurnsGoClockwiseAndSwapTheSides) {
    const Pixmap p = Sample();
    const Pixmap r90 = Rotate(p, 90).Value();
    ASSERT_EQ(r90.Width(), 2);
    ASSERT_EQ(r90.Height(), 3);
    EXPECT_EQ(r90.BitsPerPixel(), p.BitsPerPixel());
    EXPECT_EQ(r90.Palette(), p.Palette());
    // Clockwise: the top-left corner goes to the top-right, the bottom-left to the top-left.
    EXPECT_EQ(r90.Colour(1, 0), p.Colour(0, 0));
    EXPECT_EQ(r90.Colour(0, 0), p.Colour(0, 1));
    EXPECT_EQ(r90.Colour(1, 2), p.Colour(2, 0));

    const Pixmap r270 = Rotate(p, 270).Value();
    ASSERT_EQ(r270.Width(), 2);
    // Three quarter turns send (x, y) to (y, width - 1 - x), so (0, 0) lands on (0, 2).
    EXPECT_EQ(r270.Colour(0, 2), p.Colour(0, 0));
    EXPECT_EQ(r270.Colour(0, 0), p.Colour(2, 0));

    const Pixmap r180 = Rotate(p, 180).Value();
    ASSERT_EQ(r180.Width(), 3);
    EXPECT_EQ(r180.Colour(2, 1), p.Colour(0, 0));
    EXPECT_EQ(r180.Colour(0, 0), p.Colour(2, 1));
}

TEST_P(Geometry, TurnsComposeAndFourGiveTheOriginal) {
    const Pixmap p = Sample();
    Pixmap turned = p;
    for (int i = 0; i < 4; ++i) {
        turned = Rotate(turned, 90).Value();
        // After round 1 the picture has made two turns, after round 2 three, which must equal both
        // 270 and -90 degrees. The fourth turn closes the circle.
        if (i == 1) {
            EXPECT_EQ(turned, Rotate(p, 180).Value());
        }
        if (i == 2) {
            EXPECT_EQ(turned, Rotate(p, 270).Value());
            EXPECT_EQ(turned, Rotate(p, -90).Value());
        }
    }
    EXPECT_EQ(turned, p);
    EXPECT_EQ(Rotate(p, 0).Value(), p);
    // Angles count modulo a full turn: 450 is 360 + 90. What is refused is an angle that is no
    // multiple of 90, whatever its sign.
    EXPECT_EQ(Rotate(p, 450).Value(), Rotate(p, 90).Value());
    for (int bad : {1, 45, 100, -30}) {
        EXPECT_EQ(Rotate(p, bad).Error(), PixelError::UnknownChoice) << bad;
    }
}

TEST_P(Geometry, HorizontalSwapsLeftAndRightVerticalTopAndBottom) {
    const Pixmap p = Sample();
    // An axis given as a number may name none, so that form returns a result to unwrap: 1 swaps
    // left and right, 0 top and bottom, and 2 is refused below. The calls with MirrorAxis are used
    // as pictures directly.
    const Pixmap horizontal = Mirror(p, 1).Value();
    const Pixmap vertical = Mirror(p, 0).Value();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(horizontal.Colour(x, y), p.Colour(2 - x, y));
            EXPECT_EQ(vertical.Colour(x, y), p.Colour(x, 1 - y));
        }
    }
    EXPECT_EQ(Mirror(horizontal, MirrorAxis::Horizontal), p);
    EXPECT_EQ(Mirror(vertical, MirrorAxis::Vertical), p);
    // Both flips are a half turn.
    EXPECT_EQ(Mirror(horizontal, MirrorAxis::Vertical), Rotate(p, 180).Value());
    EXPECT_EQ(Mirror(p, 2).Error(), PixelError::UnknownChoice);
}

TEST_P(Geometry, InvertNegatesWhatIsShownAndTwiceIsTheOriginal) {
    const Pixmap p = Sample();
    const Pixmap inverted = Invert(p);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Rgb c = p.Colour(x, y);
            // In the direct sample, {20, 1, 7} must become {235, 254, 248}.
            EXPECT_EQ(inverted.Colour(x, y), (Rgb{static_cast<std::uint8_t>(255 - c.r),
                                                  static_cast<std::uint8_t>(255 - c.g),
                                                  static_cast<std::uint8_t>(255 - c.b)}));
        }
    }
    EXPECT_EQ(Invert(inverted), p);
    if (p.IsIndexed()) {
        // The indices stay; the palette is what changes.
        for (int y = 0; y < 2; ++y) {
            EXPECT_TRUE(std::equal(p.Row(y).begin(), p.Row(y).end(), inverted.Row(y).begin()));
        }
    }
}

TEST_P(Geometry, CropKeepsTheRegionClippedToThePicture) {
    const Pixmap p = Sample();
    // The rectangle is x, y, width, height, so this takes columns 1 and 2 of both rows.
    const Pixmap inner = Crop(p, {1, 0, 2, 2}).Value();
    ASSERT_EQ(inner.Width(), 2);
    ASSERT_EQ(inner.Height(), 2);
    EXPECT_EQ(inner.Palette(), p.Palette());
    EXPECT_EQ(inner.Colour(0, 0), p.Colour(1, 0));
    EXPECT_EQ(inner.Colour(1, 1), p.Colour(2, 1));

    // Columns -5 to 94 are cut to 0 to 2 and rows 1 to 100 to row 1 alone, which leaves 3 x 1.
    const Pixmap clipped = Crop(p, {-5, 1, 100, 100}).Value();
    EXPECT_EQ(clipped.Width(), 3);
    EXPECT_EQ(clipped.Height(), 1);
    EXPECT_EQ(clipped.Colour(0, 0), p.Colour(0, 1));

    EXPECT_EQ(Crop(p, {0, 0, 3, 2}).Value(), p);
    // Covers no width, no height, a start just past the right edge, an end exactly at the top
    // edge, a negative width, and a start so large that x + width is 2147483700. That sum exceeds
    // a 32-bit int, so the clipping must not depend on it fitting.
    const PixelRect empty[] = {{0, 0, 0, 2},  {0, 0, 2, 0},  {3, 0, 1, 1},
                               {0, -4, 3, 4}, {0, 0, -2, 2}, {2147483600, 0, 100, 1}};
    for (const PixelRect& r : empty) {
        EXPECT_EQ(Crop(p, r).Error(), PixelError::EmptyRegion) << r.x << "," << r.y;
    }
}

INSTANTIATE_TEST_SUITE_P(StorageKinds, Geometry, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Indexed" : "Direct";
                         });

TEST(Invert, IndicesPastThePaletteTurnWhite) {
    Pixmap p = *Pixmap::Create(2, 1, 4, {{10, 20, 30}});
    // Entry 5 does not exist and shows as black, so its inverse is white. As the index stays 5,
    // the inverted palette has to grow to 6 entries to hold that white.
    p.SetIndex(1, 0, 5);
    const Pixmap inverted = Invert(p);
    EXPECT_EQ(inverted.Colour(0, 0), (Rgb{245, 235, 225}));
    EXPECT_EQ(inverted.Colour(1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(inverted.PaletteSize(), 6);
}

TEST(RectFromCorners, TakesTheCornersInEitherOrder) {
    // The second corner is exclusive: 10 to 30 is 20 wide, not 21. The third case swaps only the x
    // values, so each axis has to be ordered separately.
    EXPECT_EQ(RectFromCorners(10, 10, 30, 50), (PixelRect{10, 10, 20, 40}));
    EXPECT_EQ(RectFromCorners(30, 50, 10, 10), (PixelRect{10, 10, 20, 40}));
    EXPECT_EQ(RectFromCorners(30, 10, 10, 50), (PixelRect{10, 10, 20, 40}));
    // A drag straight down has no width.
    EXPECT_EQ(RectFromCorners(10, 10, 10, 50).width, 0);
}

// Neither 67 nor 41 is a multiple of 2, so a turn done in blocks would have a remainder on both
// sides, which the tiny samples above might not reveal.
TEST(Geometry, LargePicturesTurnExactly) {
    const Pixmap p = test::Photo(67, 41);
    const Pixmap turned = Rotate(p, 90).Value();
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            ASSERT_EQ(turned.Colour(p.Height() - 1 - y, x), p.Colour(x, y));
        }
    }
}

} // namespace
} // namespace kv::image
