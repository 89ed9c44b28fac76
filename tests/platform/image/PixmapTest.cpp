/*
 * Checks the picture type itself: which sizes, depths and palettes can be created, how an index
 * becomes a colour, and how pictures are exchanged with raw buffers. Creation and import return an
 * empty result when they refuse their input. Imports and exports take the distance between rows in
 * bytes, which may exceed the bytes in use but not fall short of them. Alpha is dropped on the way
 * in and written as opaque on the way out.
 */
#include "platform/image/pixels/Pixmap.h"

#include "platform/image/PixmapFixtures.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kv::image {
namespace {

// One call to Create and whether it should yield a picture. The palette is filled with a single
// repeated colour, as only its size matters here.
struct CreateCase {
    int width, height, bits;
    std::size_t paletteSize;
    bool made;
};

TEST(Pixmap, CreateAcceptsOnlyHeldSizesDepthsAndPalettes) {
    // An indexed palette may hold at most 2 to the depth entries, so 16 pass at 4 bits and 17 do
    // not. A picture of 0 x 0 is valid, while a negative side is not.
    const CreateCase cases[] = {
        {4, 3, 24, 0, true},
        {4, 3, 16, 0, true},
        {4, 3, 8, 256, true},
        {4, 3, 8, 257, false},
        {4, 3, 4, 16, true},
        {4, 3, 4, 17, false},
        {4, 3, 1, 2, true},
        {4, 3, 1, 3, false},
        {4, 3, 2, 4, true},
        {4, 3, 24, 2, false}, // direct pictures have no palette
        {4, 3, 3, 0, false},
        {4, 3, 32, 0, false},
        {-1, 3, 24, 0, false},
        {Pixmap::kMaxSide + 1, 1, 24, 0, false},
        {Pixmap::kMaxSide, Pixmap::kMaxSide, 24, 0, false}, // more pixels than held
        {0, 0, 24, 0, true},
    };
    for (const CreateCase& c : cases) {
        const auto p = Pixmap::Create(c.width, c.height, c.bits,
                                      std::vector<Rgb>(c.paletteSize, Rgb{1, 2, 3}));
        EXPECT_EQ(p.has_value(), c.made)
            << c.width << "x" << c.height << " bits " << c.bits << " palette " << c.paletteSize;
        // A refused case has no picture, so its properties can only be read after this check.
        if (p) {
            EXPECT_EQ(p->Width(), c.width);
            EXPECT_EQ(p->Height(), c.height);
            EXPECT_EQ(p->BitsPerPixel(), c.bits);
            EXPECT_EQ(p->PaletteSize(), static_cast<int>(c.paletteSize));
        }
    }
}

TEST(Pixmap, ColourCountIsTwoToTheReportedDepth) {
    const std::pair<int, std::uint64_t> cases[] = {{1, 2},   {2, 4},      {4, 16},
                                                   {8, 256}, {16, 65536}, {24, 16777216}};
    for (const auto& [bits, count] : cases) {
        // A palette smaller than the depth does not change the count the picture reports.
        const std::vector<Rgb> palette(Pixmap::IsIndexedDepth(bits) ? 2 : 0);
        // Two entries fit even the 1-bit depth, and direct depths get none because Create refuses
        // a palette there; without that choice the dereference would have no picture behind it.
        EXPECT_EQ(Pixmap::Create(2, 2, bits, palette)->ColourCount(), count) << bits;
    }
}

TEST(Pixmap, IndexedPixelsShowTheirPaletteEntryAndBlackPastIt) {
    Pixmap p = *Pixmap::Create(3, 1, 4, {{10, 20, 30}, {40, 50, 60}});
    p.SetIndex(0, 0, 1);
    p.SetIndex(1, 0, 5);    // no entry 5
    p.SetIndex(2, 0, 0x13); // masked to 4 bits: 3
    EXPECT_EQ(p.Colour(0, 0), (Rgb{40, 50, 60}));
    EXPECT_EQ(p.Colour(1, 0), (Rgb{}));
    EXPECT_EQ(p.Index(2, 0), 3);
    // A row has one element per pixel even at 4 bits, where packed storage would need only 2 bytes
    // for 3 pixels.
    EXPECT_EQ(p.Row(0).size(), 3u);
}

TEST(PixmapRgba, BothLayoutsRoundTripAndIgnoreAlpha) {
    // Two pixels per row, one padding word per row.
    const std::uint8_t rgba[] = {1, 2, 3, 0,   4,  5,  6,  128, 9, 9, 9, 9,
                                 7, 8, 9, 255, 10, 11, 12, 7,   9, 9, 9, 9};
    // Two pixels take 8 bytes and the stride is 12, so the 9s are padding. If the stride were
    // ignored, they would show up as the first pixel of row 1.
    const auto fromRgba = FromRgba32(2, 2, rgba, 12, RgbaLayout::Rgba8888);
    ASSERT_TRUE(fromRgba);
    EXPECT_EQ(fromRgba->BitsPerPixel(), 24);
    EXPECT_EQ(fromRgba->Colour(1, 0), (Rgb{4, 5, 6}));
    EXPECT_EQ(fromRgba->Colour(0, 1), (Rgb{7, 8, 9}));

    std::uint8_t back[16];
    // The stride of 8 leaves no padding, so the 16 bytes can be compared in one go.
    ToRgba32(*fromRgba, back, 8, RgbaLayout::Rgba8888);
    const std::uint8_t expected[] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(std::memcmp(back, expected, sizeof expected), 0);

    // This layout is defined on the 32-bit value, so the test goes through words instead of bytes.
    // On a little-endian machine 0x00102030 lies in memory as 30 20 10 00.
    const std::uint32_t words[] = {0x00102030u, 0xFF405060u};
    const auto fromWords =
        FromRgba32(2, 1, reinterpret_cast<const std::uint8_t*>(words), 8, RgbaLayout::Argb32);
    ASSERT_TRUE(fromWords);
    EXPECT_EQ(fromWords->Colour(0, 0), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(fromWords->Colour(1, 0), (Rgb{0x40, 0x50, 0x60}));
    std::uint32_t wordsBack[2] = {};
    RowToRgba32(*fromWords, 0, reinterpret_cast<std::uint8_t*>(wordsBack), RgbaLayout::Argb32);
    // The word came in with alpha 00 and goes out with FF.
    EXPECT_EQ(wordsBack[0], 0xFF102030u);
    EXPECT_EQ(wordsBack[1], 0xFF405060u);
}

TEST(PixmapRgba, IndexedPicturesWriteTheirPaletteColours) {
    const Pixmap p = test::Indexed(5, 2, 4, 7);
    std::vector<std::uint8_t> out(5 * 2 * 4);
    ToRgba32(p, out.data(), 20, RgbaLayout::Rgba8888);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Each row takes 20 bytes, so pixel (2, 1) starts at byte 28.
            const std::uint8_t* px = &out[static_cast<std::size_t>(y * 20 + x * 4)];
            EXPECT_EQ((Rgb{px[0], px[1], px[2]}), p.Colour(x, y));
        }
    }
}

TEST(PixmapRgba, ShortStridesAndBadSizesAreRefused) {
    const std::uint8_t bytes[16] = {};
    // Each call breaks one rule: a stride of 7 where two pixels need 8 bytes, a negative width, a
    // stride of 3 for four indices, three entries at 1 bit, and a depth of 5.
    EXPECT_FALSE(FromRgba32(2, 2, bytes, 7, RgbaLayout::Rgba8888));
    EXPECT_FALSE(FromRgba32(-2, 2, bytes, 8, RgbaLayout::Rgba8888));
    EXPECT_FALSE(FromIndexed8(4, 2, bytes, 3, {}, 8));
    EXPECT_FALSE(FromIndexed8(4, 2, bytes, 4, std::vector<Rgb>(3), 1));
    EXPECT_FALSE(FromIndexed8(4, 2, bytes, 4, {}, 5));
}

TEST(PixmapIndexed, IndicesAreMaskedToTheDepth) {
    // Three rows of two use the first six bytes; the 9s lie past them. At 1 bit only the lowest
    // bit counts, so 2 becomes 0, 3 becomes 1, 0xFF becomes 1 and 0xFE becomes 0.
    const std::uint8_t indices[] = {0, 1, 2, 3, 0xFF, 0xFE, 9, 9};
    const auto p = FromIndexed8(2, 3, indices, 2, {{0, 0, 0}, {255, 255, 255}}, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Index(0, 1), 0);
    EXPECT_EQ(p->Index(1, 1), 1);
    EXPECT_EQ(p->Index(0, 2), 1);
    EXPECT_EQ(p->Index(1, 2), 0);
    EXPECT_EQ(p->Colour(1, 2), (Rgb{}));
    EXPECT_EQ(p->Colour(0, 2), (Rgb{255, 255, 255}));
}

} // namespace
} // namespace kv::image
