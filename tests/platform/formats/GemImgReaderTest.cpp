/*
 * Checks the decoding of GEM IMG pictures, from the header and palette to the run codes of the
 * lines. Some tests decode what the fixture encoder wrote and compare it with the source picture.
 * Others put hand-written run codes behind a generated header, so that a single code or edge case
 * can be seen alone. Decode takes both kinds of file and returns an image with one palette index
 * per pixel, or nothing and an error text. The remaining tests cover the resolution, the size
 * limits, damaged files and the recognition of the format.
 */
#include "platform/formats/gem/GemImgReader.h"

#include "fixtures/GemFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kv::formats;
using kv::fixtures::EncodeGemImg;
using kv::fixtures::GemImgHeaderBytes;
using kv::fixtures::GemImgPicture;
using kv::fixtures::GemRunCounts;
using kv::fixtures::GemSamplePicture;

namespace {

// Wraps the bytes in a source that lives for this call alone; the image is returned by value with
// its own pixels.
std::optional<IndexedImage> Decode(const std::vector<std::uint8_t>& file, std::string* error,
                                   const GemImgLimits& limits = {}) {
    MemorySource source(file);
    return ReadGemImg(source, error, limits);
}

// A one-plane file of `width` × `height` whose data is `data` as written.
std::vector<std::uint8_t> MonoFile(int width, int height, std::vector<std::uint8_t> data,
                                   std::uint16_t patternLength = 1) {
    // The header is generated but the data is appended untouched, so it may be too long, too short
    // or otherwise odd on purpose.
    GemImgPicture picture;
    picture.width = width;
    picture.height = height;
    picture.patternLength = patternLength;
    auto file = GemImgHeaderBytes(picture);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The indices of a one-plane row from its bytes, most significant bit first.
std::vector<std::uint8_t> BitsToIndices(const std::vector<std::uint8_t>& bytes, int width) {
    // Expects at least width / 8 bytes, rounded up; spare bits in the last byte are ignored. 0xF0
    // with width 8 gives 1, 1, 1, 1, 0, 0, 0, 0.
    std::vector<std::uint8_t> out;
    for (int x = 0; x < width; ++x) {
        // Pixel 9 is in byte 1 and is moved down by 7 - 1 = 6 bits.
        out.push_back((bytes[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1);
    }
    return out;
}

// The shape of one generated picture. patternLength is the number of bytes that a pattern run
// repeats, which the header stores for the whole file.
struct RoundTripCase {
    int width;
    int height;
    int planes;
    std::uint16_t patternLength;
};

class GemImgRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

} // namespace

TEST_P(GemImgRoundTrip, DecodesWhatTheEncoderWroteWithEveryRunKind) {
    const RoundTripCase c = GetParam();
    const GemImgPicture picture = GemSamplePicture(c.width, c.height, c.planes, c.patternLength);
    GemRunCounts counts;
    const auto file = EncodeGemImg(picture, &counts);
    // Guards the test itself: if the sample picture no longer led the encoder to use one of the
    // codes, the comparison below would pass without having tested it.
    EXPECT_GT(counts.solid, 0);
    EXPECT_GT(counts.pattern, 0);
    EXPECT_GT(counts.bitString, 0);
    EXPECT_GT(counts.replication, 0);

    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->bitsPerPixel, c.planes);
    // One colour for each possible index: 2 for one plane, 256 for eight.
    EXPECT_EQ(image->palette.size(), std::size_t{1} << c.planes);
    EXPECT_EQ(image->pixels, picture.pixels);
}

// Covers all depths from 1 to 8 planes and pattern lengths from 1 to 4. Widths such as 37 are not
// a multiple of 8: such a line takes 5 bytes, and its last 3 bits must not become pixels.
INSTANTIATE_TEST_SUITE_P(PlanesWidthsAndPatterns, GemImgRoundTrip,
                         ::testing::Values(RoundTripCase{64, 32, 1, 2}, RoundTripCase{37, 20, 1, 1},
                                           RoundTripCase{100, 17, 2, 2},
                                           RoundTripCase{45, 24, 3, 3},
                                           RoundTripCase{128, 40, 4, 2},
                                           RoundTripCase{61, 33, 5, 1}, RoundTripCase{96, 16, 6, 2},
                                           RoundTripCase{80, 16, 7, 4},
                                           RoundTripCase{300, 48, 8, 2}));

TEST(GemImgReader, EachRunKindFillsTheLine) {
    struct Case {
        const char* name;
        std::uint16_t patternLength;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> rowBytes;
    };
    // A solid run is one byte: the top bit is the colour and the low seven bits the length, so
    // 0x82 is two bytes of 0xFF. 0x80 and a count introduce bytes to copy. 0x00 and a count
    // introduce a pattern to repeat. With a count of zero the pattern byte, here 0x77, must still
    // be consumed, or it would be taken for a code.
    const Case cases[] = {
        {"solid black then white", 1, {0x82, 0x01}, {0xFF, 0xFF, 0x00}},
        {"solid white then black", 1, {0x02, 0x81}, {0x00, 0x00, 0xFF}},
        {"bit string", 1, {0x80, 0x03, 0xA5, 0x5A, 0x3C}, {0xA5, 0x5A, 0x3C}},
        {"one-byte pattern", 1, {0x00, 0x03, 0x96}, {0x96, 0x96, 0x96}},
        {"two-byte pattern", 2, {0x00, 0x01, 0x12, 0x34, 0x80, 0x01, 0x56}, {0x12, 0x34, 0x56}},
        {"empty pattern run is skipped", 1, {0x00, 0x00, 0x77, 0x83}, {0xFF, 0xFF, 0xFF}},
        {"mixed", 1, {0x81, 0x80, 0x01, 0x0F, 0x00, 0x01, 0xC3}, {0xFF, 0x0F, 0xC3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // 24 pixels in one plane make a single line of exactly three bytes.
        const auto image = Decode(MonoFile(24, 1, c.data, c.patternLength), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->pixels, BitsToIndices(c.rowBytes, 24));
    }
}

TEST(GemImgReader, EveryRunStopsAtTheLineEnd) {
    // Each first line claims far more than its 2 bytes; the rest is dropped and the second
    // line starts with the next code, not with the surplus bytes.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> secondRow;
    };
    // In the first case 0xFF asks for 127 bytes. In the last one four bytes are announced and two
    // fit, so the surplus 0x82, 0x82 must be read and dropped; taken as codes, they would make the
    // second line all 0xFF where 0xFF, 0x00 is expected.
    const Case cases[] = {
        {"solid", {0xFF, 0x80, 0x02, 0x12, 0x34}, {0x12, 0x34}},
        {"pattern", {0x00, 0xFF, 0xAA, 0x02}, {0x00, 0x00}},
        {"bit string", {0x80, 0x04, 0x11, 0x22, 0x82, 0x82, 0x81, 0x01}, {0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto image = Decode(MonoFile(16, 2, c.data), &error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->pixels.size(), 32u);
        // The first 16 indices are line one; just the second line tells whether reading went on at
        // the right code.
        const std::vector<std::uint8_t> second(image->pixels.begin() + 16, image->pixels.end());
        EXPECT_EQ(second, BitsToIndices(c.secondRow, 16));
    }
}

// The code is 0x00, 0x00, 0xFF and a count, followed by the line it applies to. The count includes
// the line itself: 3 gives three rows in all, not three more. The second count of 10 must be cut
// to the one row that is left, or it would write past the picture.
TEST(GemImgReader, VerticalReplicationRepeatsTheNextLineAndStopsAtTheLastRow) {
    // Three copies of a striped row, then a row that is asked for ten times in a picture
    // that has room for only one more.
    const auto file = MonoFile(8, 4,
                               {0x00, 0x00, 0xFF, 0x03, 0x80, 0x01, 0xF0, //
                                0x00, 0x00, 0xFF, 0x0A, 0x81});
    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 3; ++i) {
        const auto row = BitsToIndices({0xF0}, 8);
        expected.insert(expected.end(), row.begin(), row.end());
    }
    const auto last = BitsToIndices({0xFF}, 8);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(image->pixels, expected);
}

TEST(GemImgReader, PlanesCombineLowestFirst) {
    // Plane 0 sets the first pixel, plane 1 the second, both the third: indices 1, 2, 3, 0.
    GemImgPicture picture;
    picture.width = 4;
    picture.height = 1;
    picture.planes = 2;
    auto file = GemImgHeaderBytes(picture);
    // The planes of a line follow one another. 0xA0 starts with bits 1010 and 0x60 with 0110.
    // Plane 0 counts 1 and plane 1 counts 2, so the pixels are 1, 2, 1 + 2 = 3 and 0.
    file.insert(file.end(), {0x80, 0x01, 0xA0, 0x80, 0x01, 0x60});
    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{1, 2, 3, 0}));
}

TEST(GemImgReader, XimgPaletteReplacesTheDefaultColours) {
    GemImgPicture picture = GemSamplePicture(16, 8, 2);
    // Components run from 0 to 1000, not to 255. 500 becomes 500 * 255 / 1000 = 127.5, which is
    // rounded up to 128.
    picture.ximgPalette = {{1000, 1000, 1000}, {1000, 0, 0}, {0, 500, 0}, {0, 0, 1000}};
    const auto file = EncodeGemImg(picture);
    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    const std::vector<PaletteColor> expected = {
        {255, 255, 255}, {255, 0, 0}, {0, 128, 0}, {0, 0, 255}};
    EXPECT_EQ(image->palette, expected);
    EXPECT_EQ(image->pixels, picture.pixels);

    MemorySource source(file);
    const auto header = ReadGemImgHeader(source);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->extended);
    // Counted in 16-bit words: 8 for the basic header, 3 for the "XIMG" mark and colour model, 12
    // for four colours of three components.
    EXPECT_EQ(header->headerWords, 8 + 3 + 12);
}

TEST(GemImgReader, ShortXimgPaletteKeepsDefaultsForMissingEntries) {
    GemImgPicture picture = GemSamplePicture(16, 4, 2);
    // One colour is given for a picture of four. Entry 0 takes it, and entries 1 and 2 must keep
    // the default black and red.
    picture.ximgPalette = {{0, 0, 1000}};
    std::string error;
    const auto image = Decode(EncodeGemImg(picture), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->palette.size(), 4u);
    EXPECT_EQ(image->palette[0], (PaletteColor{0, 0, 255}));
    EXPECT_EQ(image->palette[1], (PaletteColor{0, 0, 0}));
    EXPECT_EQ(image->palette[2], (PaletteColor{255, 0, 0}));
}

TEST(GemImgReader, XimgPaletteOfAnotherColourModelIsNotUsed) {
    GemImgPicture picture = GemSamplePicture(16, 4, 1);
    picture.ximgPalette = {{0, 0, 1000}, {1000, 0, 0}};
    auto file = EncodeGemImg(picture);
    // The basic header takes bytes 0 to 15 and the mark 16 to 19, so the model word is at 20 and
    // 21, high byte first. Its palette is ignored, but its words still count as header, and the
    // pixels must come out unchanged.
    file[21] = 1; // colour model word after "XIMG"
    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->palette, DefaultGemPalette(1));
    EXPECT_EQ(image->pixels, picture.pixels);
}

// Index 0 is white in these palettes, the reverse of the usual order where 0 is black. Eight
// planes give a grey scale from white down to black, and a depth beyond eight gives an empty
// palette, not an error.
TEST(GemImgReader, DefaultPalettesPutPaperAtIndexZero) {
    const auto mono = DefaultGemPalette(1);
    EXPECT_EQ(mono, (std::vector<PaletteColor>{{255, 255, 255}, {0, 0, 0}}));
    const auto sixteen = DefaultGemPalette(4);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen[2], (PaletteColor{255, 0, 0}));
    EXPECT_EQ(sixteen[4], (PaletteColor{0, 0, 255}));
    EXPECT_EQ(sixteen[9], (PaletteColor{128, 128, 128}));
    const auto grey = DefaultGemPalette(8);
    ASSERT_EQ(grey.size(), 256u);
    EXPECT_EQ(grey.front(), (PaletteColor{255, 255, 255}));
    EXPECT_EQ(grey.back(), (PaletteColor{0, 0, 0}));
    EXPECT_TRUE(DefaultGemPalette(9).empty());
}

// An inch has 25400 microns, and the result is rounded to the nearest whole number: 25400 / 85 =
// 298.8 gives 299. A size of 0 means that no resolution is known, and must give 0 without dividing
// by it.
TEST(GemImgReader, ResolutionComesFromThePixelSizeInMicrons) {
    const struct {
        std::uint16_t microns;
        int dpi;
    } cases[] = {{85, 299}, {254, 100}, {339, 75}, {42, 605}, {25400, 1}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DpiFromMicrons(c.microns), c.dpi) << c.microns;
    }
    GemImgPicture picture = GemSamplePicture(8, 4, 1);
    // Different values for the two axes, so that a mix-up between them would show.
    picture.micronsX = 254;
    picture.micronsY = 85;
    std::string error;
    const auto image = Decode(EncodeGemImg(picture), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->xDpi, 100);
    EXPECT_EQ(image->yDpi, 299);
}

TEST(GemImgReader, ExtraHeaderWordsAreSkipped) {
    GemImgPicture picture;
    picture.width = 8;
    picture.height = 1;
    // Three words more than the basic eight. The data starts where the header length says, at byte
    // 2 * (8 + 3) = 22, and a reader with a fixed start would take the extra words for run codes.
    auto file = GemImgHeaderBytes(picture, 3);
    file.push_back(0x81);
    std::string error;
    const auto image = Decode(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixels, std::vector<std::uint8_t>(8, 1));
}

// Each side has a limit, and so has the number of pixels. 16385 is one over for a side, while 1000
// x 1000 passes both sides but is one pixel over 999,999.
TEST(GemImgReader, OversizedPicturesAreRefusedBeforeDecoding) {
    const struct {
        int width;
        int height;
        GemImgLimits limits;
    } cases[] = {
        {20000, 20000, {}},
        {16385, 8, {}},
        {8, 16385, {}},
        {1000, 1000, {16384, 16384, 999'999}},
    };
    for (const auto& c : cases) {
        // The data is only a few bytes: the refusal must come from the header alone.
        const auto file = MonoFile(c.width, c.height, {0x00, 0x00, 0xFF, 0xFF, 0x7F});
        std::string error;
        EXPECT_FALSE(Decode(file, &error, c.limits)) << c.width << "x" << c.height;
        EXPECT_EQ(error, "image too large");
    }
    std::string error;
    // The largest allowed width still has to work. It needs 16384 / 8 = 2048 bytes per line. 0x7F
    // is a run of 127, so 16 runs reach just 2032 and the 17th completes the line, its surplus
    // dropped.
    EXPECT_TRUE(Decode(MonoFile(16384, 1,
                                {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
                                 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}),
                       &error))
        << error;
}

TEST(GemImgReader, TruncatedFilesGiveErrors) {
    const auto file = EncodeGemImg(GemSamplePicture(40, 20, 4));
    // The whole file must decode first; otherwise the failures below would say nothing about the
    // cuts.
    MemorySource whole(file);
    ASSERT_TRUE(ReadGemImg(whole));
    // The lengths surround the 16-byte basic header: empty, inside it, one byte short, complete
    // but without data, and one data byte. The last one drops a single byte at the end of the
    // file.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{15}, std::size_t{16},
                            std::size_t{17}, file.size() / 2, file.size() - 1}) {
        const std::vector<std::uint8_t> part(file.begin(),
                                             file.begin() + static_cast<std::ptrdiff_t>(cut));
        std::string error;
        EXPECT_FALSE(Decode(part, &error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
    std::string error;
    // Here the cut lies beyond the basic header, so the message must blame the data. The returned
    // image is of no interest, just the text.
    Decode(std::vector<std::uint8_t>(file.begin(), file.begin() + 40), &error);
    EXPECT_EQ(error, "IMG data is truncated");
}

TEST(GemImgReader, BadHeadersAreRefused) {
    struct Case {
        const char* name;
        int planes;
        std::uint16_t headerWords;
        std::string error;
    };
    // The length is in words, and 8 is the minimum. 200 words would be 400 bytes, far more than
    // this file holds.
    const Case cases[] = {
        {"no planes", 0, 8, "unsupported number of planes"},
        {"nine planes", 9, 8, "unsupported number of planes"},
        {"true colour", 24, 8, "unsupported number of planes"},
        {"header too short", 1, 7, "bad IMG header length"},
        {"header past the end", 1, 200, "IMG header runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GemImgPicture picture;
        picture.width = 8;
        picture.height = 1;
        picture.planes = c.planes;
        auto file = GemImgHeaderBytes(picture);
        // Bytes 2 and 3 hold the header length, high byte first. They are overwritten after the
        // header is built, so the stored length can disagree with the real one.
        file[2] = static_cast<std::uint8_t>(c.headerWords >> 8);
        file[3] = static_cast<std::uint8_t>(c.headerWords & 0xFF);
        file.push_back(0x81);
        std::string error;
        EXPECT_FALSE(Decode(file, &error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // A width of zero has its own message, separate from the one for pictures that are too large.
    EXPECT_FALSE(Decode(MonoFile(0, 5, {0x81}), &error));
    EXPECT_EQ(error, "image has no pixels");
}

TEST(GemImgReader, SniffingAcceptsImgHeadersOnly) {
    const auto good = EncodeGemImg(GemSamplePicture(16, 8, 4));
    EXPECT_TRUE(LooksLikeGemImg(good));
    // The first three are the beginnings of other file types. The last is a genuine IMG header
    // missing one of its 16 bytes, which is too little to judge by.
    const std::vector<std::uint8_t> others[] = {
        {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0},
        {0xC5, 0xD0, 0xD3, 0xC6, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {'%', '!', 'P', 'S', '-', 'A', 'd', 'o', 'b', 'e', '-', '3', '.', '0', ' ', 'E'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 15),
    };
    for (const auto& bytes : others) {
        EXPECT_FALSE(LooksLikeGemImg(bytes));
    }
    auto badPlanes = good;
    // The low byte of the plane count. 12 is beyond the supported eight, so the header is turned
    // down although its other fields are good.
    badPlanes[5] = 12;
    EXPECT_FALSE(LooksLikeGemImg(badPlanes));
}
