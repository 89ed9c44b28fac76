/*
 * Checks picture loading from bytes to pixels: fixtures build a picture file, the loader decodes
 * it, and the facts and colours that come back are compared with values known beforehand. One
 * table of fixtures drives three parameterised tests, which load each row from disk, compare the
 * facts in its header with the decoded ones, and load damaged copies of it. The other tests pin
 * single behaviours, such as page choice, size limits, scaled previews, refusal of PostScript and
 * facts read without a decode. Tests that write files do so in a TestDir of their own, so they do
 * not depend on each other's output.
 */
#include "platform/image/ImageFile.h"

#include "fixtures/EpsFixtures.h"
#include "fixtures/GemFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "platform/formats/eps/TiffPreviewWriter.h"
#include "platform/image/MagickCodec.h"
#include "platform/image/PictureFacts.h"
#include "support/TestDir.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using kv::fixtures::FixtureColour;
using kv::fixtures::FixtureIndex;
using kv::fixtures::FixturePalette;
using kv::fixtures::FixtureRgb;
using kv::image::ImageErrorCode;
using kv::image::ImageFile;
using kv::image::ImageKind;
using kv::image::LoadRequest;
using kv::image::Rgb;

// How the fixture's pixels are known: the palette pattern, the colour pattern, or not checked
// pixel by pixel (rendered pictures, lossy ones).
enum class Pixels { Indexed, Colour, Unchecked };

// One row of the table: how to make a picture file and what a load of it must report. The
// initialisers in Cases() are positional, so adding or moving a field means changing each row.
struct FixtureCase {
    const char* name;
    const char* fileName;
    // Takes the test's directory because the TIFF fixture is written to a path and read back; the
    // other makers ignore the argument.
    std::function<std::vector<std::uint8_t>(const kv::test::TestDir&)> make;
    ImageKind kind;
    int width;
    int height;
    // Two to the stored bits per pixel, not the number of colours in use: a 4-bit file counts 16,
    // a 15-bit one 32768 and a 24-bit one 16777216.
    std::uint64_t colours;
    int pages;
    // Whole dots per inch, 0 when none is reported. The test expects the same value on both axes,
    // so a fixture with unequal resolutions would need another field.
    int xDpi;
    // The compression code of a BMP header: 1 is RLE8 and 2 is RLE4. It is 0 for uncompressed
    // bitmaps and for the other formats.
    int bmpCompression;
    Pixels pixels;
    // 0 skips the palette checks. Rows marked Indexed need a real count, since it also selects the
    // palette and the index pattern their pixels are compared with.
    int paletteColours;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FixtureCase& c) {
    return out << c.name;
}

std::vector<std::uint8_t> ReadBack(const std::filesystem::path& path) {
    const std::string text = kv::test::ReadWholeFile(path);
    return {text.begin(), text.end()};
}

std::vector<FixtureCase> Cases() {
    using namespace kv::fixtures;
    // A row's name becomes part of its test name, so it must be unique and made of letters, digits
    // or underscores. The BMP maker takes pixels per metre and the expected value is the nearest
    // whole dpi: 3780 * 0.0254 = 96.01 gives 96, 11811 gives 299.9994 and so 300, and 2835 gives
    // 72.01 and so 72.
    return {
        {"Bmp1", "ONE.BMP", [](auto&) { return BmpFile(33, 7, 1); }, ImageKind::Bmp, 33, 7, 2, 1, 0,
         0, Pixels::Indexed, 2},
        {"Bmp4", "FOUR.BMP", [](auto&) { return BmpFile(21, 9, 4, 0, 3780); }, ImageKind::Bmp, 21,
         9, 16, 1, 96, 0, Pixels::Indexed, 16},
        {"Bmp8", "EIGHT.BMP", [](auto&) { return BmpFile(40, 12, 8, 0, 11811); }, ImageKind::Bmp,
         40, 12, 256, 1, 300, 0, Pixels::Indexed, 256},
        {"Bmp24", "TRUE.BMP", [](auto&) { return BmpFile(17, 13, 24, 0, 2835); }, ImageKind::Bmp,
         17, 13, 16777216, 1, 72, 0, Pixels::Colour, 0},
        {"Bmp16", "HIGH.BMP", [](auto&) { return BmpFile(17, 13, 16); }, ImageKind::Bmp, 17, 13,
         65536, 1, 0, 0, Pixels::Unchecked, 0},
        {"Tga15", "HIGH.TGA", [](auto&) { return Tga15File(17, 13); }, ImageKind::Tga, 17, 13,
         32768, 1, 0, 0, Pixels::Unchecked, 0},
        {"Rle4Bmp", "RUNS4.BMP", [](auto&) { return BmpFile(30, 10, 4, 2); }, ImageKind::Bmp, 30,
         10, 16, 1, 0, 2, Pixels::Indexed, 16},
        {"Rle8Rle", "RUNS8.RLE", [](auto&) { return BmpFile(30, 10, 8, 1); }, ImageKind::Bmp, 30,
         10, 256, 1, 0, 1, Pixels::Indexed, 256},
        {"Rle8Dib", "RUNS8.DIB", [](auto&) { return BmpFile(31, 11, 8, 1); }, ImageKind::Bmp, 31,
         11, 256, 1, 0, 1, Pixels::Indexed, 256},
        {"Os2Bmp", "CORE.BMP", [](auto&) { return Os2BmpFile(19, 8); }, ImageKind::Bmp, 19, 8, 256,
         1, 0, 0, Pixels::Indexed, 256},
        {"Pcx1", "MONO.PCX", [](auto&) { return PcxFile(37, 9, 1, 1, 150); }, ImageKind::Pcx, 37, 9,
         2, 1, 150, 0, Pixels::Indexed, 2},
        {"Pcx4Planes", "PLANES.PCX", [](auto&) { return PcxFile(26, 10, 1, 4); }, ImageKind::Pcx,
         26, 10, 16, 1, 0, 0, Pixels::Indexed, 16},
        {"Pcx8", "EIGHT.PCX", [](auto&) { return PcxFile(26, 10, 8, 1); }, ImageKind::Pcx, 26, 10,
         256, 1, 0, 0, Pixels::Indexed, 256},
        {"Dcx3Pages", "PAGES.DCX",
         [](auto&) {
             // Three equal pages, so this row tests the page count but not which page was read;
             // PagesOfDcxAndTiffAreReadOneByOne covers that.
             return DcxFile({PcxFile(20, 8, 1, 4), PcxFile(20, 8, 1, 4), PcxFile(20, 8, 1, 4)});
         },
         ImageKind::Dcx, 20, 8, 16, 3, 0, 0, Pixels::Indexed, 16},
        {"TgaBottomLeft", "BL.TGA", [](auto&) { return TgaFile(15, 7, false, false); },
         ImageKind::Tga, 15, 7, 16777216, 1, 0, 0, Pixels::Colour, 0},
        {"TgaTopLeft", "TL.TGA", [](auto&) { return TgaFile(15, 7, false, true); }, ImageKind::Tga,
         15, 7, 16777216, 1, 0, 0, Pixels::Colour, 0},
        {"TgaBottomRight", "BR.TGA", [](auto&) { return TgaFile(15, 7, true, false); },
         ImageKind::Tga, 15, 7, 16777216, 1, 0, 0, Pixels::Colour, 0},
        {"TgaTopRight", "TR.TGA", [](auto&) { return TgaFile(15, 7, true, true); }, ImageKind::Tga,
         15, 7, 16777216, 1, 0, 0, Pixels::Colour, 0},
        {"Tiff3Pages", "PAGES.TIF",
         [](const kv::test::TestDir& dir) {
             const auto path = dir.path() / "made.tif";
             // Three pages at 200 dpi, the first 24 x 9. The later ones are wider, so the expected
             // width of 24 also shows that a load without a page number takes the first.
             WriteTiffPages(path.string(), 24, 9, 3, 200);
             return ReadBack(path);
         },
         ImageKind::Tiff, 24, 9, 256, 3, 200, 0, Pixels::Indexed, 256},
        {"Gif", "PICTURE.GIF", [](auto&) { return GifFile(22, 9); }, ImageKind::Gif, 22, 9, 16, 1,
         0, 0, Pixels::Indexed, 16},
        {"Jpeg", "PHOTO.JPG", [](auto&) { return JpegFile(QuadrantImage(64, 48), 90, 180); },
         ImageKind::Jpeg, 64, 48, 16777216, 1, 180, 0, Pixels::Unchecked, 0},
        {"Ico", "SMALL.ICO", [](auto&) { return IcoFile(); }, ImageKind::Ico, 16, 16, 16, 1, 0, 0,
         Pixels::Indexed, 16},
        {"Wmf", "DRAWING.WMF", [](auto&) { return PlaceableWmfFile(); }, ImageKind::Wmf, 72, 72,
         16777216, 1, 72, 0, Pixels::Unchecked, 0},
        // Partial pixels of a metafile's box count whole (87.5 and 18.07 pixels).
        {"WmfHalfInch", "HALF.WMF", [](auto&) { return PlaceableWmfFile(1000, 700, 576); },
         ImageKind::Wmf, 125, 88, 16777216, 1, 72, 0, Pixels::Unchecked, 0},
        {"WmfThousandth", "MILS.WMF", [](auto&) { return PlaceableWmfFile(333, 251, 1000); },
         ImageKind::Wmf, 24, 19, 16777216, 1, 72, 0, Pixels::Unchecked, 0},
        {"GemImg", "VENTURA.IMG",
         [](auto&) {
             // The pixels of this row are not compared, yet its palette size of 16 is, because the
             // two checks are independent.
             kv::fixtures::GemImgPicture picture = kv::fixtures::GemSamplePicture(32, 16, 4);
             picture.micronsX = 85; // 25400 / 85 = 299 dpi
             return kv::fixtures::EncodeGemImg(picture);
         },
         ImageKind::GemImg, 32, 16, 16, 1, 299, 0, Pixels::Unchecked, 16},
        {"DosEpsTiffPreview", "PREVIEW.EPS",
         [](auto&) {
             // The preview has the size of the bounding box and holds the shared colour pattern,
             // row by row with three bytes a pixel, so this row can be compared pixel by pixel
             // although the file is an EPS.
             kv::formats::RgbImage rgb;
             rgb.width = 12;
             rgb.height = 5;
             for (int y = 0; y < 5; ++y) {
                 for (int x = 0; x < 12; ++x) {
                     const FixtureRgb c = FixtureColour(x, y);
                     rgb.pixels.insert(rgb.pixels.end(), {c.r, c.g, c.b});
                 }
             }
             const std::vector<std::uint8_t> tiff = kv::formats::WriteTiffPreview(rgb, false);
             // The arguments are the PostScript text, a metafile preview and a TIFF preview; an
             // empty one means the file has no preview of that kind.
             return kv::fixtures::DosEpsFile(kv::fixtures::PlainEpsText("%%BoundingBox: 0 0 12 5"),
                                             {}, tiff);
         },
         // The preview writer stores 72 dots per inch when the picture has no resolution.
         ImageKind::DosEps, 12, 5, 16777216, 1, 72, 0, Pixels::Colour, 0},
        {"DosEpsMetafilePreview", "DRAWN.EPS",
         [](auto&) {
             return kv::fixtures::DosEpsFile(kv::fixtures::PlainEpsText("%%BoundingBox: 0 0 72 72"),
                                             kv::fixtures::PlaceableWmfFile(), {});
         },
         ImageKind::DosEps, 72, 72, 16777216, 1, 72, 0, Pixels::Unchecked, 0},
    };
}

class ImageFixtureLoad : public ::testing::TestWithParam<FixtureCase> {
protected:
    // Runs once before the suite's first test, so the codec is ready for the loads of all rows.
    static void SetUpTestSuite() { kv::image::EnsureMagick(); }
};

TEST_P(ImageFixtureLoad, ReportsTheFactsAndPixelsOfTheFile) {
    const FixtureCase& c = GetParam();
    kv::test::TestDir dir;
    const auto bytes = c.make(dir);
    ASSERT_FALSE(bytes.empty());
    const auto path = dir.Write(c.fileName, bytes);
    const auto result = ImageFile::Load(path.string());
    ASSERT_TRUE(result.Ok()) << result.error.text;
    const auto& facts = result.image.facts;
    EXPECT_EQ(facts.kind, c.kind);
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.Colours(), c.colours);
    EXPECT_EQ(facts.pages, c.pages);
    EXPECT_EQ(facts.xDpi, c.xDpi);
    EXPECT_EQ(facts.yDpi, c.xDpi);
    EXPECT_EQ(facts.bmpCompression, c.bmpCompression);
    const auto& pixmap = result.image.pixmap;
    // Asserted, not just expected: the loops below read c.width x c.height pixels and must not run
    // on a smaller pixmap.
    ASSERT_EQ(pixmap.Width(), c.width);
    ASSERT_EQ(pixmap.Height(), c.height);
    if (c.paletteColours > 0) {
        EXPECT_TRUE(pixmap.IsIndexed());
        EXPECT_EQ(pixmap.PaletteSize(), c.paletteColours);
    }
    if (c.pixels == Pixels::Indexed) {
        const auto palette = FixturePalette(c.paletteColours);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Compares colours, not palette indices, so a decoder may order its palette
                // differently and still pass.
                const FixtureRgb want =
                    palette[static_cast<std::size_t>(FixtureIndex(x, y, c.paletteColours))];
                const Rgb got = pixmap.Colour(x, y);
                ASSERT_EQ(got, (Rgb{want.r, want.g, want.b})) << "at " << x << "," << y;
            }
        }
    } else if (c.pixels == Pixels::Colour) {
        // This also proves the orientation. The four TGA rows differ in the corner their pixels
        // start from, yet each must come out with 0,0 at the top left.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const FixtureRgb want = FixtureColour(x, y);
                ASSERT_EQ(pixmap.Colour(x, y), (Rgb{want.r, want.g, want.b}))
                    << "at " << x << "," << y;
            }
        }
    }
}

// The information lines read the facts from the header without decoding: they must be the
// facts a decode reports, for every fixture.
TEST_P(ImageFixtureLoad, HeaderFactsAreTheDecodedFacts) {
    const FixtureCase& c = GetParam();
    kv::test::TestDir dir;
    const auto bytes = c.make(dir);
    const std::string extension = ImageFile::ExtensionOf(c.fileName);
    const auto decoded = ImageFile::LoadBytes(bytes, extension);
    ASSERT_TRUE(decoded.Ok()) << decoded.error.text;
    // Gets the same bytes and extension as the decode above and no file, so a difference can only
    // come from how the header is read.
    const auto header = kv::image::PictureFactsFromHeader(bytes, extension);
    ASSERT_TRUE(header.has_value());
    const auto& want = decoded.image.facts;
    EXPECT_EQ(header->kind, want.kind);
    EXPECT_EQ(header->width, want.width);
    EXPECT_EQ(header->height, want.height);
    EXPECT_EQ(header->bitsPerPixel, want.bitsPerPixel);
    EXPECT_EQ(header->pages, want.pages);
    EXPECT_EQ(header->page, want.page);
    EXPECT_EQ(header->xDpi, want.xDpi);
    EXPECT_EQ(header->yDpi, want.yDpi);
    EXPECT_EQ(header->bmpCompression, want.bmpCompression);

    // The same facts once more through a path, since ReadPictureFacts reads the file itself and
    // answers with an error code where the call above gives an empty optional.
    const auto path = dir.Write(c.fileName, bytes);
    const auto read = kv::image::ReadPictureFacts(path.string());
    ASSERT_TRUE(read.Ok()) << read.error.text;
    EXPECT_EQ(read.facts.width, want.width);
    EXPECT_EQ(read.facts.Colours(), want.Colours());
}

// GoogleTest joins tests and instantiations at start-up, so the TEST_P further down runs for these
// rows too although it is defined later.
INSTANTIATE_TEST_SUITE_P(EveryImageKind, ImageFixtureLoad, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFile, JpegQuadrantsKeepTheirColours) {
    kv::test::TestDir dir;
    const auto path =
        dir.Write("Q.JPG", kv::fixtures::JpegFile(kv::fixtures::QuadrantImage(64, 48)));
    const auto result = ImageFile::Load(path.string());
    ASSERT_TRUE(result.Ok()) << result.error.text;
    // JPEG is lossy, so each channel may be off by up to 23. The four samples lie at least 16
    // pixels from the borders between the quadrants (x = 32, y = 24), away from the blocks where
    // two colours mix.
    const auto near = [](Rgb got, Rgb want) {
        return std::abs(got.r - want.r) < 24 && std::abs(got.g - want.g) < 24 &&
               std::abs(got.b - want.b) < 24;
    };
    EXPECT_TRUE(near(result.image.pixmap.Colour(8, 8), {255, 0, 0}));
    EXPECT_TRUE(near(result.image.pixmap.Colour(56, 8), {0, 255, 0}));
    EXPECT_TRUE(near(result.image.pixmap.Colour(8, 40), {0, 0, 255}));
    EXPECT_TRUE(near(result.image.pixmap.Colour(56, 40), {255, 255, 255}));
}

TEST(ImageFile, MetafileIsRenderedWithItsFill) {
    kv::image::EnsureMagick();
    kv::test::TestDir dir;
    const auto path = dir.Write("R.WMF", kv::fixtures::PlaceableWmfFile());
    const auto result = ImageFile::Load(path.string());
    ASSERT_TRUE(result.Ok()) << result.error.text;
    // The middle of the 72 x 72 rendering. The bounds tolerate small colour differences but demand
    // red, so a picture left white or black fails.
    const Rgb centre = result.image.pixmap.Colour(36, 36);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
}

TEST(ImageFile, PagesOfDcxAndTiffAreReadOneByOne) {
    kv::image::EnsureMagick();
    kv::test::TestDir dir;
    const auto tif = dir.path() / "P.TIF";
    // The resolution of 0 must come back as 0, not as a default such as the 72 dpi reported for
    // metafiles.
    ASSERT_TRUE(kv::fixtures::WriteTiffPages(tif.string(), 10, 4, 3, 0));
    for (int page = 1; page <= 3; ++page) {
        LoadRequest request;
        request.page = page;
        const auto result = ImageFile::Load(tif.string(), request);
        ASSERT_TRUE(result.Ok()) << result.error.text;
        EXPECT_EQ(result.image.facts.page, page);
        // Each page of the fixture is one pixel wider than the one before.
        EXPECT_EQ(result.image.facts.width, 9 + page);
        EXPECT_EQ(result.image.facts.xDpi, 0);
    }
    // Pages count from 1, so 4 is the first number past the end. It must give an error instead of
    // falling back to a page that exists.
    LoadRequest beyond;
    beyond.page = 4;
    EXPECT_EQ(ImageFile::Load(tif.string(), beyond).error.code, ImageErrorCode::BadPage);

    // The pages differ in size and depth, so getting page 1 for page 2 would show: page 2 is 12
    // wide and has four planes of one bit, hence 16 colours.
    const auto dcx =
        dir.Write("P.DCX", kv::fixtures::DcxFile({kv::fixtures::PcxFile(8, 4, 1, 1),
                                                  kv::fixtures::PcxFile(12, 5, 1, 4)}));
    LoadRequest second;
    second.page = 2;
    const auto page2 = ImageFile::Load(dcx.string(), second);
    ASSERT_TRUE(page2.Ok()) << page2.error.text;
    EXPECT_EQ(page2.image.facts.width, 12);
    EXPECT_EQ(page2.image.facts.Colours(), 16u);
    second.page = 3;
    EXPECT_EQ(ImageFile::Load(dcx.string(), second).error.code, ImageErrorCode::BadPage);
}

TEST(ImageFile, HugeHeadersAreRefusedBeforeDecoding) {
    kv::image::EnsureMagick();
    kv::test::TestDir dir;
    // Headers that claim 20000 x 20000 pixels over a few bytes of data.
    auto bmp = kv::fixtures::BmpFile(4, 4, 24);
    // A BMP keeps its width at byte 18 and its height at byte 22, both as 32 bits with the low
    // byte first.
    kv::fixtures::SetLe32(bmp, 18, 20000);
    kv::fixtures::SetLe32(bmp, 22, 20000);
    auto pcx = kv::fixtures::PcxFile(4, 4, 8, 1);
    // PCX stores the last column and row instead of a size, so 19999 (0x4E1F) stands for 20000
    // when the first ones are 0.
    pcx[8] = static_cast<std::uint8_t>(19999 & 0xFF);
    pcx[9] = static_cast<std::uint8_t>(19999 >> 8);
    pcx[10] = pcx[8];
    pcx[11] = pcx[9];
    auto tga = kv::fixtures::TgaFile(4, 4, false, false);
    // TGA holds plain 16-bit sizes, low byte first. 20000 is 0x4E20, so bytes 12 and 14 become
    // 0x20 and bytes 13 and 15 become 0x4E.
    tga[12] = tga[14] = static_cast<std::uint8_t>(20000 & 0xFF);
    tga[13] = tga[15] = static_cast<std::uint8_t>(20000 >> 8);
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    auto jpeg = kv::fixtures::JpegFile(small);
    // Looks for the baseline frame header, marker FF C0. Two length bytes and one precision byte
    // follow it, so the height is at i + 5 and the width at i + 7, both high byte first. The bound
    // keeps i + 8 inside the buffer.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = static_cast<std::uint8_t>(20000 >> 8);
            jpeg[i + 6] = jpeg[i + 8] = static_cast<std::uint8_t>(20000 & 0xFF);
            break;
        }
    }
    const auto tifPath = dir.path() / "BIG.TIF";
    {
        // Declares one strip of 20000 rows but writes a single row, so the file stays small while
        // its directory claims the full size. It must be closed before the load, because libtiff
        // writes the directory on closing.
        TIFF* tif = TIFFOpenExt(tifPath.string().c_str(), "w", nullptr);
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 20000u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20000u);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20000u);
        std::vector<std::uint8_t> row(20000, 0);
        TIFFWriteScanline(tif, row.data(), 0, 0);
        TIFFClose(tif);
    }
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files{
        {"BIG.BMP", bmp}, {"BIG.PCX", pcx}, {"BIG.TGA", tga}, {"BIG.JPG", jpeg}};
    for (const auto& [name, bytes] : files) {
        const auto result = ImageFile::Load(dir.Write(name, bytes).string());
        EXPECT_EQ(result.error.code, ImageErrorCode::TooLarge) << name << ": " << result.error.text;
        EXPECT_NE(result.error.text.find("20000 x 20000"), std::string::npos) << result.error.text;
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // test for the prefix.
        EXPECT_EQ(result.error.text.rfind("ImageMan ", 0), 0u);
    }
    const auto tif = ImageFile::Load(tifPath.string());
    EXPECT_EQ(tif.error.code, ImageErrorCode::TooLarge) << tif.error.text;
    // A metafile whose frame is 1440 inches wide would render far past the cap.
    auto wmf = kv::fixtures::PlaceableWmfFile();
    // Bytes 14 and 15 hold the units per inch. At 1 unit per inch a frame 1440 units wide is 1440
    // inches, which is 103680 pixels at 72 dpi.
    wmf[14] = 1;
    wmf[15] = 0;
    unsigned sum = 0;
    // Bytes 20 and 21 hold the XOR of the ten 16-bit words before them. It is computed again after
    // the edit, so that the header stays consistent and its size is what gets refused.
    for (std::size_t i = 0; i < 20; i += 2) {
        sum ^= static_cast<unsigned>(wmf[i] | wmf[i + 1] << 8);
    }
    wmf[20] = static_cast<std::uint8_t>(sum & 0xFF);
    wmf[21] = static_cast<std::uint8_t>(sum >> 8);
    const auto huge = ImageFile::Load(dir.Write("HUGE.WMF", wmf).string());
    EXPECT_EQ(huge.error.code, ImageErrorCode::TooLarge) << huge.error.text;
}

TEST(ImageFile, PostScriptNamedAsABitmapIsRefusedWithoutRunningAnything) {
    kv::image::EnsureMagick();
    kv::test::TestDir dir;
    // Were an interpreter ever started on this, it would leave the marker file behind.
    const auto marker = dir.path() / "ran";
    const std::string program =
        "%!PS-Adobe-3.0\n(" + marker.string() + ") (w) file closefile showpage\n";
    // The content has to win over the name: none of these extensions may lead to a decode. The
    // marker is looked for after the last load, so that one check covers all of them.
    for (const char* name : {"TRAP.BMP", "TRAP.TGA", "TRAP.PCT", "TRAP.GIF"}) {
        const auto path = dir.Write(name, program);
        const auto result = ImageFile::Load(path.string());
        EXPECT_FALSE(result.Ok()) << name;
        EXPECT_EQ(result.error.code, ImageErrorCode::NotDecoded) << name;
        EXPECT_EQ(result.error.text.rfind("ImageMan ", 0), 0u);
    }
    // SVG text matches no known kind, so the code is UnknownFormat, while the PostScript files
    // above are turned down with NotDecoded.
    const std::string svg = "<?xml version=\"1.0\"?><svg width=\"10\" height=\"10\"/>";
    EXPECT_EQ(ImageFile::Load(dir.Write("TRAP2.TGA", svg).string()).error.code,
              ImageErrorCode::UnknownFormat);
    // A plain EPS has no preview to show.
    const auto eps = dir.Write("PLAIN.EPS", kv::fixtures::PlainEpsText("%%BoundingBox: 0 0 9 9"));
    EXPECT_EQ(ImageFile::Load(eps.string()).error.code, ImageErrorCode::NotDecoded);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ImageFile, MissingAndEmptyFilesGiveErrorTexts) {
    kv::test::TestDir dir;
    const auto missing = ImageFile::Load((dir.path() / "NONE.BMP").string());
    EXPECT_EQ(missing.error.code, ImageErrorCode::FileNotFound);
    EXPECT_EQ(missing.error.text.rfind("ImageMan ", 0), 0u);
    // An empty file exists but has no content to tell its kind from, so the BMP name alone does
    // not make it one.
    const auto empty = ImageFile::Load(dir.Write("EMPTY.BMP", std::string()).string());
    EXPECT_EQ(empty.error.code, ImageErrorCode::UnknownFormat);
    // 40 x 40 pixels of 3 bytes need 4800 bytes, so 200 bytes hold little more than one row. The
    // load must fail, but the test leaves the error code open.
    auto truncated = kv::fixtures::BmpFile(40, 40, 24);
    truncated.resize(200);
    const auto cut = ImageFile::Load(dir.Write("CUT.BMP", truncated).string());
    EXPECT_FALSE(cut.Ok());
}

TEST(ImageFile, PreviewDecodeOfALargeJpegIsScaledButReportsTheFileSize) {
    kv::test::TestDir dir;
    const auto path =
        dir.Write("BIG.JPG", kv::fixtures::JpegFile(kv::fixtures::QuadrantImage(1600, 1200)));
    // The width sets the scale: 172 / 1600 = 0.1075, and 1200 * 0.1075 = 129 fits within 146. The
    // facts keep the size of the file, so code that walks the pixels must take its bounds from the
    // pixmap.
    LoadRequest request;
    request.viewWidth = 172;
    request.viewHeight = 146;
    const auto result = ImageFile::Load(path.string(), request);
    ASSERT_TRUE(result.Ok()) << result.error.text;
    EXPECT_TRUE(result.image.scaled);
    EXPECT_EQ(result.image.facts.width, 1600);
    EXPECT_EQ(result.image.facts.height, 1200);
    EXPECT_LE(result.image.pixmap.Width(), 172);
    EXPECT_LE(result.image.pixmap.Height(), 146);
    EXPECT_EQ(result.image.pixmap.Width(), 172);
    EXPECT_EQ(result.image.pixmap.Height(), 129);
}

TEST(ImageFile, FitInsideKeepsTheAspectRatio) {
    struct Fit {
        int w, h, boxW, boxH, wantW, wantH;
    };
    // The tighter side sets the scale and the other is rounded to the nearest pixel: 100 x 300
    // shrinks by 146 / 300, so 48.67 becomes 49, and 6000 x 4000 gives 114.67, so 115. A picture
    // that already fits is not enlarged, and one with an empty side keeps its numbers.
    const Fit cases[] = {
        {344, 100, 172, 146, 172, 50}, {100, 300, 172, 146, 49, 146},
        {100, 80, 172, 146, 100, 80},  {6000, 4000, 172, 146, 172, 115},
        {0, 10, 172, 146, 0, 10},
    };
    for (const Fit& c : cases) {
        int w = 0;
        int h = 0;
        kv::image::FitInside(c.w, c.h, c.boxW, c.boxH, &w, &h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
}

} // namespace

namespace {

TEST(MagickCodec, TheCoderIsPinnedAndNeverGuessed) {
    kv::image::EnsureMagick();
    const auto gif = kv::fixtures::GifFile(6, 4);
    kv::image::MagickPicture picture;
    // GIF bytes handed to the BMP coder are not decoded as the GIF they are.
    const auto asBmp = kv::image::MagickDecode(gif, "BMP", 0, {}, &picture);
    EXPECT_FALSE(asBmp.Ok());
    EXPECT_EQ(asBmp.error.code, ImageErrorCode::Corrupt);
    // The same bytes decode under their own coder, so the failure above comes from the coder that
    // was named and not from the fixture.
    const auto asGif = kv::image::MagickDecode(gif, "GIF", 0, {}, &picture);
    EXPECT_TRUE(asGif.Ok()) << asGif.error.text;
    EXPECT_EQ(picture.pixmap.Width(), 6);
    // Coders this program does not use are gone, so PostScript cannot reach an interpreter.
    const std::string ps = "%!PS-Adobe-3.0\nshowpage\n";
    const auto asPs = kv::image::MagickDecode(
        std::span(reinterpret_cast<const std::uint8_t*>(ps.data()), ps.size()), "PS", 0, {},
        &picture);
    EXPECT_FALSE(asPs.Ok());
    EXPECT_NE(asPs.error.text.find("format"), std::string::npos) << asPs.error.text;
}

} // namespace

namespace {

// Every fixture cut short and with header bytes overwritten: each result is either a picture
// whose pixmap matches its facts or an error text of the library, never a crash.
TEST_P(ImageFixtureLoad, DamagedCopiesFailCleanly) {
    const FixtureCase& c = GetParam();
    kv::test::TestDir dir;
    const auto good = c.make(dir);
    const std::string extension = ImageFile::ExtensionOf(c.fileName);
    // No view size is requested, so nothing is scaled and the pixmap must match the facts exactly.
    // Success is allowed, because a changed byte need not make a picture unreadable.
    auto check = [&](const std::vector<std::uint8_t>& bytes, const std::string& what) {
        const auto result = ImageFile::LoadBytes(bytes, extension);
        if (result.Ok()) {
            EXPECT_EQ(result.image.pixmap.Width(), result.image.facts.width) << what;
            EXPECT_EQ(result.image.pixmap.Height(), result.image.facts.height) << what;
        } else {
            EXPECT_EQ(result.error.text.rfind("ImageMan ", 0), 0u) << what;
        }
    };
    // The short lengths cut near the start, and the last two lose half the data or just the final
    // byte. A length beyond the fixture's size is clamped, which checks the whole file, while the
    // message still gives the length asked for.
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{17},
                               std::size_t{40}, good.size() / 2, good.size() - 1}) {
        check(std::vector<std::uint8_t>(
                  good.begin(),
                  good.begin() + static_cast<std::ptrdiff_t>(std::min(length, good.size()))),
              "cut at " + std::to_string(length));
    }
    // Each load starts from a fresh copy, so one byte differs at a time. 0x00 and 0xFF drive
    // counts and sizes to their extremes; where the byte already has that value, the copy is
    // simply the good file.
    for (std::size_t at = 0; at < std::min<std::size_t>(good.size(), 64); ++at) {
        for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            auto bad = good;
            bad[at] = value;
            check(bad, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
    }
}

} // namespace

// A TIFF larger than the head the facts are read from, with its directories after the pixels
// (where libtiff writes them): the facts come from the file's directories and are the decode's.
TEST(PictureFacts, ALargeTiffGivesTheFactsOfItsDirectories) {
    kv::test::TestDir dir;
    const auto path = dir.path() / "BIG.TIF";
    ASSERT_TRUE(kv::fixtures::WriteTiffPages(path.string(), 700, 500, 2, 240));
    // Guards the premise. Two pages of about 350000 pixels at one byte each come to some 700000
    // bytes, above the limit of 524288; with a smaller file the test could pass without covering
    // its case.
    ASSERT_GT(std::filesystem::file_size(path), 512u * 1024u);
    const auto decoded = ImageFile::Load(path.string());
    ASSERT_TRUE(decoded.Ok()) << decoded.error.text;
    const auto read = kv::image::ReadPictureFacts(path.string());
    ASSERT_TRUE(read.Ok()) << read.error.text;
    EXPECT_EQ(read.facts.kind, ImageKind::Tiff);
    EXPECT_EQ(read.facts.width, decoded.image.facts.width);
    EXPECT_EQ(read.facts.height, decoded.image.facts.height);
    EXPECT_EQ(read.facts.bitsPerPixel, decoded.image.facts.bitsPerPixel);
    EXPECT_EQ(read.facts.pages, 2);
    EXPECT_EQ(read.facts.xDpi, 240);
}

// What a load refuses gives no facts either: missing files, PostScript, huge headers.
TEST(PictureFacts, WhatALoadRefusesHasNoFacts) {
    kv::test::TestDir dir;
    EXPECT_EQ(kv::image::ReadPictureFacts((dir.path() / "NONE.BMP").string()).error.code,
              ImageErrorCode::FileNotFound);
    EXPECT_EQ(kv::image::ReadPictureFacts(
                  dir.Write("PAGE.EPS", std::string_view("%!PS-Adobe-3.0 EPSF-3.0\n")).string())
                  .error.code,
              ImageErrorCode::NotDecoded);
    auto huge = kv::fixtures::BmpFile(4, 4, 24);
    // Only the width is raised, so the header claims 100000 x 4 = 400000 pixels, fewer than the
    // 1600 x 1200 picture that loads above. The refusal has to rest on the length of a side, not
    // on the area.
    kv::fixtures::SetLe32(huge, 18, 100000);
    EXPECT_EQ(kv::image::ReadPictureFacts(dir.Write("HUGE.BMP", huge).string()).error.code,
              ImageErrorCode::TooLarge);
}
