/*
 * Feeds file heads, built by fixtures or spelled out as bytes, to SniffImage and to the header
 * readers, and checks the kind, size, depth and resolution they report. The contents take
 * precedence over the extension, which matters for formats without a clear signature at the start.
 * The readers return a value that tests false when a header is unusable, and several tests patch
 * single bytes of a good fixture to reach such cases.
 */
#include "platform/image/ImageSniff.h"

#include "fixtures/EpsFixtures.h"
#include "fixtures/GemFixtures.h"
#include "fixtures/ImageFixtures.h"

#include <gtest/gtest.h>

namespace {

using kv::image::ImageKind;
using kv::image::SniffImage;

// A plain literal converts to a string_view that ends at its first zero byte. Heads containing
// zeros must therefore be passed as a string_view with an explicit length, which has to be
// corrected whenever the literal changes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ImageSniff, TheFirstBytesDecideTheKind) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> head;
        const char* extension;
        ImageKind kind;
    };
    const std::vector<std::uint8_t> tga = kv::fixtures::TgaFile(4, 4, false, false);
    // A PICT file starts with 512 free bytes, then a 2-byte size and an 8-byte frame, so the
    // version opcode lands at byte 522. The start of the file is blank, which is why this kind
    // also needs its extension.
    std::vector<std::uint8_t> pict(600, 0);
    pict[522] = 0x00;
    pict[523] = 0x11;
    pict[524] = 0x02;
    pict[525] = 0xFF;
    // The extension field is often wrong on purpose. A known signature wins over it, TGA and PICT
    // need both fitting bytes and the right extension, and an extension alone is never enough:
    // empty data, a bare "BM" and SVG text named TGA all stay Unknown. For RIFF files the type at
    // byte 8 decides, so WAVE is not taken for WebP.
    const Case cases[] = {
        {"bmp", kv::fixtures::BmpFile(4, 4, 8), "TXT", ImageKind::Bmp},
        {"bmp named rle", kv::fixtures::BmpFile(4, 4, 8, 1), "RLE", ImageKind::Bmp},
        {"os2 bmp", kv::fixtures::Os2BmpFile(4, 4), "DIB", ImageKind::Bmp},
        {"pcx", kv::fixtures::PcxFile(4, 4, 1, 4), "", ImageKind::Pcx},
        {"dcx", kv::fixtures::DcxFile({kv::fixtures::PcxFile(4, 4, 1, 1)}), "", ImageKind::Dcx},
        {"tiff le", Bytes(std::string_view("II*\0\x08\0\0\0", 8)), "", ImageKind::Tiff},
        {"tiff be", Bytes(std::string_view("MM\0*\0\0\0\x08", 8)), "", ImageKind::Tiff},
        {"gif", Bytes(std::string_view("GIF89a\x04\0\x04\0\x80\0\0", 13)), "BMP", ImageKind::Gif},
        {"png", Bytes("\x89PNG\r\n\x1A\n"), "", ImageKind::Png},
        {"jpeg", Bytes("\xFF\xD8\xFF\xE0"), "GIF", ImageKind::Jpeg},
        {"webp", Bytes(std::string_view("RIFF\x24\0\0\0WEBPVP8L", 16)), "BMP", ImageKind::WebP},
        {"riff wave is no webp", Bytes(std::string_view("RIFF\x24\0\0\0WAVEfmt ", 16)), "",
         ImageKind::Unknown},
        {"ico", kv::fixtures::IcoFile(), "", ImageKind::Ico},
        {"placeable wmf", kv::fixtures::PlaceableWmfFile(), "", ImageKind::Wmf},
        {"wpg", Bytes(std::string_view("\xFFWPC\x10\0\0\0\x01\x16", 10)), "", ImageKind::Wpg},
        {"dos eps", kv::fixtures::DosEpsFile("%!PS-Adobe-3.0 EPSF-3.0\n", {}, {}), "",
         ImageKind::DosEps},
        {"postscript as bmp", Bytes("%!PS-Adobe-3.0\nshowpage\n"), "BMP", ImageKind::PostScript},
        {"pdf as tga", Bytes("%PDF-1.4\n"), "TGA", ImageKind::PostScript},
        {"tga by extension", tga, "tga", ImageKind::Tga},
        {"tga without extension", tga, "BMP", ImageKind::Unknown},
        {"pict", pict, "PCT", ImageKind::Pict},
        {"pict named otherwise", pict, "BMP", ImageKind::Unknown},
        {"svg named tga", Bytes("<?xml version=\"1.0\"?><svg/>"), "TGA", ImageKind::Unknown},
        {"gem img", kv::fixtures::EncodeGemImg(kv::fixtures::GemSamplePicture(16, 4, 1)), "IMG",
         ImageKind::GemImg},
        {"empty", {}, "BMP", ImageKind::Unknown},
        {"bm without header", Bytes("BM"), "BMP", ImageKind::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SniffImage(c.head, c.extension), c.kind) << c.name;
    }
}

TEST(ImageSniff, BmpHeaderGivesSizeBitsCompressionAndResolution) {
    // 3780 pixels per metre times 0.0254 is 96.01, which gives 96 dots per inch.
    const auto rle4 = kv::image::ReadBmpHeader(kv::fixtures::BmpFile(30, 10, 4, 2, 3780));
    ASSERT_TRUE(rle4);
    EXPECT_EQ(rle4->width, 30);
    EXPECT_EQ(rle4->height, 10);
    EXPECT_EQ(rle4->bitsPerPixel, 4);
    EXPECT_EQ(rle4->bmpCompression, 2);
    EXPECT_EQ(rle4->xDpi, 96);
    const auto core = kv::image::ReadBmpHeader(kv::fixtures::Os2BmpFile(19, 8));
    ASSERT_TRUE(core);
    EXPECT_EQ(core->width, 19);
    EXPECT_EQ(core->bitsPerPixel, 8);
    // The OS/2 core header has no resolution field, so the result is 0 for unknown.
    EXPECT_EQ(core->xDpi, 0);
    auto topDown = kv::fixtures::BmpFile(5, 7, 24);
    // A negative height marks rows stored from the top down. The reader must return the magnitude,
    // 7, not the signed value.
    kv::fixtures::SetLe32(topDown, 22, static_cast<std::uint32_t>(-7));
    EXPECT_EQ(kv::image::ReadBmpHeader(topDown)->height, 7);
    auto oddBits = kv::fixtures::BmpFile(5, 7, 24);
    // Byte 28 is the low byte of the depth, so 24 becomes 7, a depth BMP does not have, and the
    // header is refused.
    oddBits[28] = 7;
    EXPECT_FALSE(kv::image::ReadBmpHeader(oddBits));
}

TEST(ImageSniff, ResolutionsConvertToDotsPerInch) {
    const std::pair<std::int64_t, int> cases[] = {{0, 0},     {-40, 0},     {2835, 72},
                                                  {3780, 96}, {11811, 300}, {39, 1}};
    for (const auto& [perMetre, dpi] : cases) {
        EXPECT_EQ(kv::image::DpiFromPixelsPerMetre(perMetre), dpi) << perMetre;
    }
}

TEST(ImageSniff, OtherHeadersGiveTheirStoredBits) {
    // PCX stores bits per plane and a plane count; the depth is their product, here 1 × 4.
    EXPECT_EQ(kv::image::ReadPcxHeader(kv::fixtures::PcxFile(9, 3, 1, 4, 200))->bitsPerPixel, 4);
    EXPECT_EQ(kv::image::ReadPcxHeader(kv::fixtures::PcxFile(9, 3, 1, 4, 200))->xDpi, 200);
    EXPECT_EQ(kv::image::ReadPcxHeader(kv::fixtures::PcxFile(9, 3, 8, 1))->width, 9);
    auto tga = kv::fixtures::TgaFile(3, 2, false, false);
    EXPECT_EQ(kv::image::ReadTgaHeader(tga)->bitsPerPixel, 24);
    tga[16] = 16;
    tga[17] = 1; // one attribute bit: 15 bits of colour
    EXPECT_EQ(kv::image::ReadTgaHeader(tga)->bitsPerPixel, 15);
    tga[17] = 0;
    EXPECT_EQ(kv::image::ReadTgaHeader(tga)->bitsPerPixel, 16);
    // The low three bits of the packed byte 0xF3 are 3, and GIF stores the depth of the colour
    // table less one, hence 4.
    const auto gif = Bytes(std::string_view("GIF89a\x07\0\x05\0\xF3\0\0", 13));
    ASSERT_TRUE(kv::image::ReadGifHeader(gif));
    EXPECT_EQ(kv::image::ReadGifHeader(gif)->bitsPerPixel, 4);
    EXPECT_EQ(kv::image::ReadGifHeader(gif)->width, 7);
    EXPECT_EQ(kv::image::ReadIcoHeader(kv::fixtures::IcoFile())->bitsPerPixel, 4);
    const auto jpeg = kv::fixtures::JpegFile(kv::fixtures::QuadrantImage(33, 21), 80, 150);
    const auto facts = kv::image::ReadJpegHeader(jpeg);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 33);
    EXPECT_EQ(facts->height, 21);
    EXPECT_EQ(facts->bitsPerPixel, 24);
    EXPECT_EQ(facts->xDpi, 150);
    // A JPEG segment length includes its own two bytes, so a length of 1 is impossible and must be
    // rejected.
    EXPECT_FALSE(kv::image::ReadJpegHeader(Bytes(std::string_view("\xFF\xD8\xFF\xE0\0\x01", 6))));
}

TEST(ImageSniff, DcxOffsetsStopAtTheFirstZero) {
    const auto dcx = kv::fixtures::DcxFile(
        {kv::fixtures::PcxFile(4, 4, 1, 1), kv::fixtures::PcxFile(4, 4, 1, 1)});
    const auto offsets = kv::image::ReadDcxOffsets(dcx);
    ASSERT_TRUE(offsets);
    ASSERT_EQ(offsets->size(), 2u);
    // The identifier takes 4 bytes and the table holds two offsets and a closing zero, 4 bytes
    // each: 4 + 3 × 4 = 16.
    EXPECT_EQ((*offsets)[0], 16u);
    // Here a zero follows the identifier at once. A file without pages gives no result rather than
    // an empty list.
    std::vector<std::uint8_t> none(8, 0);
    kv::fixtures::SetLe32(none, 0, 0x3ADE68B1u);
    EXPECT_FALSE(kv::image::ReadDcxOffsets(none));
}

} // namespace
