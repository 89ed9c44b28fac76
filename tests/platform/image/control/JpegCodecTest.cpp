/*
 * Checks a colour JPEG decoder against Qt's own reader, which serves as the reference. Gradient
 * draws a picture in memory and Encode turns it into JPEG bytes, so the tests need no sample
 * files. Colour input must decode close to Qt's pixels, while grey, damaged and empty input must
 * give no picture.
 */
#include "platform/image/JpegCodec.h"

#include "fixtures/ImageEdgeFixtures.h"

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace kv::image;

namespace {

std::vector<std::uint8_t> Encode(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return {bytes.begin(), bytes.end()};
}

QImage Gradient(QImage::Format format) {
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // filled. No channel wraps: the largest values are 192, 240 and 156.
    QImage image(97, 61, format);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(x * 2, y * 4, (x + y) % 256));
        }
    }
    return image;
}

} // namespace

TEST(JpegCodec, ColourPicturesDecodeToTheSamePixelsAsTheGeneralPath) {
    const auto bytes = Encode(Gradient(QImage::Format_RGB32));
    std::string error;
    const auto pixmap = DecodeColourJpeg(bytes, &error);
    ASSERT_TRUE(pixmap) << error;
    EXPECT_EQ(pixmap->Width(), 97);
    EXPECT_EQ(pixmap->Height(), 61);
    EXPECT_EQ(pixmap->BitsPerPixel(), 24);
    const QImage reference =
        QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())),
                         "JPG");
    int worst = 0;
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 97; ++x) {
            const Rgb ours = pixmap->Colour(x, y);
            const QRgb theirs = reference.pixel(x, y);
            worst = std::max({worst, std::abs(ours.r - qRed(theirs)),
                              std::abs(ours.g - qGreen(theirs)), std::abs(ours.b - qBlue(theirs))});
        }
    }
    // JPEG decoders may round differently, so the largest difference in one channel of one pixel
    // is bounded instead of asking for equality.
    EXPECT_LE(worst, 3);
}

TEST(JpegCodec, GreyAndDamagedFilesAreLeftToTheGeneralPath) {
    EXPECT_FALSE(DecodeColourJpeg(Encode(Gradient(QImage::Format_Grayscale8)), nullptr));
    std::string error;
    const std::vector<std::uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x13, 0x37};
    EXPECT_FALSE(DecodeColourJpeg(garbage, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DecodeColourJpeg({}, nullptr));
}

// Stray bytes before a marker are a warning of the decoder, not an error: the picture is the
// same as without them.
TEST(JpegCodec, StrayBytesBeforeAMarkerAreNoError) {
    const auto clean = Encode(Gradient(QImage::Format_RGB32));
    for (const bool beforeEnd : {false, true}) {
        SCOPED_TRACE(beforeEnd);
        const auto stray = kv::fixtures::JpegWithStrayBytes(clean, 5, beforeEnd);
        // If the fixture added nothing, the comparison below would hold trivially.
        ASSERT_NE(stray.size(), clean.size());
        std::string error;
        const auto withStray = DecodeColourJpeg(stray, &error);
        ASSERT_TRUE(withStray) << error;
        const auto without = DecodeColourJpeg(clean, nullptr);
        ASSERT_TRUE(without);
        for (int y = 0; y < 61; ++y) {
            for (int x = 0; x < 97; ++x) {
                // Exact equality, without the tolerance used against Qt, because the same decoder
                // reads both inputs.
                ASSERT_EQ(withStray->Colour(x, y), without->Colour(x, y)) << x << "," << y;
            }
        }
    }
}
