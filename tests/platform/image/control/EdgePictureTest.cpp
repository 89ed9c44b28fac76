// Pictures that other programs write and open, and that strict decoders refuse: each one is
// read with the facts of its file and, where they are exact, its pixels.
#include "fixtures/ImageEdgeFixtures.h"
#include "platform/image/ImageFile.h"
#include "platform/image/MagickCodec.h"
#include "platform/image/PictureFacts.h"

#include <QImageReader>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using kv::fixtures::FixtureRgb;
using kv::image::ImageFile;
using kv::image::ImageKind;
using kv::image::Rgb;

using Bytes = std::vector<std::uint8_t>;

// One picture file and what reading it must give. The bytes come from a function, so they are
// built inside the test that needs them and not while the table is set up.
struct EdgeCase {
    const char* name;
    // Handed to the loader together with the bytes, since there is no file name to take it from.
    const char* extension;
    std::function<Bytes()> make;
    ImageKind kind;
    int width;
    int height;
    // Follows from the depth, not from the colours in use: 256 for 8 bits, 16777216 for 24.
    std::uint64_t colours;
    // Dots per inch, or 0 in the cases whose file gives none. A resolution in Exif unit 3 is per
    // centimetre and has to be converted: 118 * 2.54 is 299.72, which is expected as 300.
    int xDpi;
    int yDpi;
    // The compression number of the BMP header: 1 for 8-bit run lengths, 2 for 4-bit ones, and 0
    // for uncompressed pictures and other formats.
    int bmpCompression;
    // The colour at (x, y) when the pixels are exact; empty for lossy pictures.
    std::function<Rgb(int, int)> colourAt;
};

// GoogleTest prints the parameter of a failed test through this operator, and finds it because it
// stands in the same namespace as EdgeCase.
std::ostream& operator<<(std::ostream& out, const EdgeCase& c) {
    return out << c.name;
}

Rgb Of(const FixtureRgb& c) {
    return Rgb{c.r, c.g, c.b};
}

// Gives the expected colour by looking up the fixture's index for a pixel in the fixture's
// palette. The index depends on the width, so width and colour count must match those of the file
// under test. Both are captured by value because the function returned outlives this call.
std::function<Rgb(int, int)> RleColours(int width, int colours) {
    return [width, colours](int x, int y) {
        return Of(kv::fixtures::FixturePalette(
            colours)[static_cast<std::size_t>(kv::fixtures::RleEdgeIndex(x, y, width, colours))]);
    };
}

Rgb GreyAt(int x, int y) {
    const std::uint8_t g = kv::fixtures::Tga16GreyAt(x, y);
    return Rgb{g, g, g};
}

// JPEG does not keep pixels exactly, so the cases built on this have an empty colourAt and are
// checked by their facts and size alone.
Bytes Photo(int width, int height) {
    return kv::fixtures::JpegFile(kv::fixtures::QuadrantImage(width, height), 90, 0);
}

// Runs when the tests are registered, before any suite is set up. That is why the entries hold
// functions that encode later, not finished bytes.
std::vector<EdgeCase> Cases() {
    using namespace kv::fixtures;
    // Sizes appear twice in an entry, once in the call that builds the file and once as the
    // expected result, and have to be changed together.
    return {
        {"Rle8EarlyEndsDeltasNoEndCode", "BMP", [] { return RleEdgeBmpFile(21, 8, 8); },
         ImageKind::Bmp, 21, 8, 256, 0, 0, 1, RleColours(21, 256)},
        {"Rle4EarlyEndsDeltasNoEndCode", "BMP", [] { return RleEdgeBmpFile(22, 7, 4); },
         ImageKind::Bmp, 22, 7, 16, 0, 0, 2, RleColours(22, 16)},
        {"Rle4OddWidth", "RLE", [] { return RleEdgeBmpFile(23, 9, 4); }, ImageKind::Bmp, 23, 9, 16,
         0, 0, 2, RleColours(23, 16)},
        {"Tga16GreyAndAlpha", "TGA", [] { return Tga16GreyFile(19, 6, false); }, ImageKind::Tga, 19,
         6, 256, 0, 0, 0, GreyAt},
        {"Tga16GreyAndAlphaRunLength", "TGA", [] { return Tga16GreyFile(19, 6, true); },
         ImageKind::Tga, 19, 6, 256, 0, 0, 0, GreyAt},
        // Refused by the first decoder, read by the next one that knows the format.
        {"BmpWithoutItsPixelOffset", "BMP",
         [] {
             // Bytes 10 to 13 of a BMP file hold the position of the pixel data. With 0 there, a
             // reader has to work the position out from the headers, and the pixels must still be
             // exact.
             Bytes bmp = BmpFile(20, 10, 24);
             SetLe32(bmp, 10, 0);
             return bmp;
         },
         ImageKind::Bmp, 20, 10, 16777216, 0, 0, 0,
         [](int x, int y) { return Of(FixtureColour(x, y)); }},
        {"GifCutAfterItsTableFilled",
         "GIF",
         [] {
             // Drops the last 2000 bytes, and with them the end of the pixel data. The picture
             // must still load at its full size, but no pixels are compared, as the missing part
             // cannot be known.
             Bytes gif = GifFullTableFile(128, 96);
             gif.resize(gif.size() - 2000);
             return gif;
         },
         ImageKind::Gif,
         128,
         96,
         256,
         0,
         0,
         0,
         {}},
        {"JpegStrayBytesAmongTheHeaders",
         "JPG",
         [] { return JpegWithStrayBytes(Photo(48, 32), 3, false); },
         // Qt writes 96 dots per inch into the JFIF block when the picture gives none.
         ImageKind::Jpeg,
         48,
         32,
         16777216,
         96,
         96,
         0,
         {}},
        {"GreyJpegStrayBytesAmongTheHeaders",
         "JPG",
         [] { return JpegWithStrayBytes(GreyJpegFile(40, 24), 4, false); },
         ImageKind::Jpeg,
         40,
         24,
         256,
         96,
         96,
         0,
         {}},
        {"JpegResolutionInExifMotorola",
         "JPG",
         [] { return JpegWithExifResolution(Photo(40, 30), 72, 144, 2, true); },
         ImageKind::Jpeg,
         40,
         30,
         16777216,
         72,
         144,
         0,
         {}},
        {"JpegResolutionInExifIntel",
         "JPG",
         [] { return JpegWithExifResolution(Photo(40, 30), 96, 96, 2, false); },
         ImageKind::Jpeg,
         40,
         30,
         16777216,
         96,
         96,
         0,
         {}},
        {"JpegResolutionInExifCentimetres",
         "JPG",
         [] { return JpegWithExifResolution(Photo(40, 30), 118, 118, 3, false); },
         ImageKind::Jpeg,
         40,
         30,
         16777216,
         300,
         300,
         0,
         {}},
        {"WebpLossless", "WEBP",
         [] { return WebpFile(QuadrantImage(30, 20).convertToFormat(QImage::Format_RGB32), true); },
         ImageKind::WebP, 30, 20, 16777216, 0, 0, 0,
         [](int x, int y) {
             // Lossless WebP must return the source pixels, so the source image is drawn again and
             // serves as the expectation.
             const QRgb c = QuadrantImage(30, 20).pixel(x, y);
             return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                        static_cast<std::uint8_t>(qBlue(c))};
         }},
        {"WebpLossy",
         "WEBP",
         [] { return WebpFile(QuadrantImage(64, 40), false); },
         ImageKind::WebP,
         64,
         40,
         16777216,
         0,
         0,
         0,
         {}},
    };
}

class EdgePicture : public ::testing::TestWithParam<EdgeCase> {
protected:
    // Runs once before the first test of this suite. A test outside the suite gets nothing from it
    // and has to make the call itself.
    static void SetUpTestSuite() { kv::image::EnsureMagick(); }
};

TEST_P(EdgePicture, IsReadWithTheFactsAndPixelsOfTheFile) {
    const EdgeCase& c = GetParam();
    const Bytes bytes = c.make();
    // An empty result means the fixture could not be built, which should not be reported as a
    // failure of the loader.
    ASSERT_FALSE(bytes.empty());
    const auto result = ImageFile::LoadBytes(bytes, c.extension);
    ASSERT_TRUE(result.Ok()) << result.error.text;
    const auto& facts = result.image.facts;
    EXPECT_EQ(facts.kind, c.kind);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.Colours(), c.colours);
    EXPECT_EQ(facts.xDpi, c.xDpi);
    EXPECT_EQ(facts.yDpi, c.yDpi);
    EXPECT_EQ(facts.bmpCompression, c.bmpCompression);
    const auto& pixmap = result.image.pixmap;
    // The size has to be settled before the loop below, which reads pixels by the expected width
    // and height.
    ASSERT_EQ(pixmap.Width(), c.width);
    ASSERT_EQ(pixmap.Height(), c.height);
    // An empty function tests as false here; calling it would throw.
    if (c.colourAt) {
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Stops at the first wrong pixel, so a shifted picture gives one message instead
                // of hundreds.
                ASSERT_EQ(pixmap.Colour(x, y), c.colourAt(x, y)) << "at " << x << "," << y;
            }
        }
    }
}

// The header facts the information lines use are the facts of the decode.
TEST_P(EdgePicture, HeaderFactsAreTheDecodedFacts) {
    const EdgeCase& c = GetParam();
    const Bytes bytes = c.make();
    // The full decode is the reference here, not the table, which lets the test also cover the
    // depth and the page count that the table lacks. If the decode fails there is nothing to
    // compare with, so the test ends.
    const auto decoded = ImageFile::LoadBytes(bytes, c.extension);
    ASSERT_TRUE(decoded.Ok()) << decoded.error.text;
    const auto header = kv::image::PictureFactsFromHeader(bytes, c.extension);
    ASSERT_TRUE(header.has_value());
    const auto& want = decoded.image.facts;
    EXPECT_EQ(header->kind, want.kind);
    EXPECT_EQ(header->width, want.width);
    EXPECT_EQ(header->height, want.height);
    EXPECT_EQ(header->bitsPerPixel, want.bitsPerPixel);
    EXPECT_EQ(header->pages, want.pages);
    EXPECT_EQ(header->xDpi, want.xDpi);
    EXPECT_EQ(header->yDpi, want.yDpi);
    EXPECT_EQ(header->bmpCompression, want.bmpCompression);
}

// Cut copies of every edge picture fail with an error or load, but never crash or hang.
TEST_P(EdgePicture, CutCopiesFailCleanly) {
    const Bytes bytes = GetParam().make();
    // Keeps 20 bytes, which is little more than a short header such as the 18 bytes of a TGA, then
    // a third of the file, then all but its last byte. The copy below assumes that a fixture has
    // at least 20 bytes.
    for (const std::size_t keep : {std::size_t{20}, bytes.size() / 3, bytes.size() - 1}) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        const auto result = ImageFile::LoadBytes(cut, GetParam().extension);
        if (!result.Ok()) {
            // Searching backwards from position 0 can only match at the very start, so this checks
            // that the message begins with the prefix. A cut copy that loads is accepted as it is.
            EXPECT_EQ(result.error.text.rfind("ImageMan ", 0), 0u) << result.error.text;
        }
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(OtherProgramsOpenThese, EdgePicture, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A GIF whose code table fills up and goes on full: the fixture's own encoder is checked against
// Qt's reader, and the control reads it with every pixel (the library here already does; the
// next reader is there when it does not).
TEST(EdgePictureFixtures, AGifWhoseCodeTableFillsUpIsReadAsDrawn) {
    // This test does not belong to the EdgePicture suite, so its set-up does not run for it.
    kv::image::EnsureMagick();
    // The 128 x 96 picture has 12288 pixels of noise, while a GIF code table ends at 4096 codes.
    const Bytes gif = kv::fixtures::GifFullTableFile(128, 96);
    const auto loaded = ImageFile::LoadBytes(gif, "GIF");
    ASSERT_TRUE(loaded.Ok()) << loaded.error.text;
    EXPECT_EQ(loaded.image.facts.Colours(), 256u);
    QByteArray data(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
    // The buffer refers to the byte array and does not copy it, so the array must live as long as
    // the reader is in use.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Naming the format picks Qt's GIF reader directly.
    QImageReader reader(&buffer, "gif");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Both readers are held against the colour the fixture meant to draw. If Qt's pixel
            // differs, the fixture's encoder is the first suspect; if only the second check fails,
            // the loader is.
            const FixtureRgb want = kv::fixtures::FixturePalette(
                256)[static_cast<std::size_t>(kv::fixtures::GifNoiseIndex(x, y))];
            ASSERT_EQ(image.pixel(x, y), qRgb(want.r, want.g, want.b)) << x << "," << y;
            ASSERT_EQ(loaded.image.pixmap.Colour(x, y), Of(want)) << x << "," << y;
        }
    }
}

} // namespace
