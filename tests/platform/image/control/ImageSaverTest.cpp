/*
 * Writes small generated pictures with SaveImage and checks what reached the disk in two ways: by
 * loading the file back with ImageFile::Load and comparing pixels, and by reading raw header bytes
 * or TIFF tags directly. The helpers at the top build palette and true-colour pictures, compare
 * two pictures and fetch a TIFF tag. Each test that writes files makes its own TestDir, so equal
 * file names in different tests do not clash. A save error converts to true when the save failed,
 * which is why success is asserted with EXPECT_FALSE or ASSERT_FALSE.
 */
#include "platform/image/ImageSaver.h"

#include "fixtures/ImageFixtures.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/core/Bytes.h"
#include "platform/formats/eps/DosEpsReader.h"
#include "platform/image/MagickCodec.h"
#include "support/TestDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using kv::image::ImageErrorCode;
using kv::image::ImageFile;
using kv::image::ImageKind;
using kv::image::Pixmap;
using kv::image::Rgb;
using kv::image::SaveFormat;
using kv::image::SaveImage;
using kv::image::SaveOptions;
using kv::image::SaveRequest;
using kv::image::TiffCompression;

// Fills a palette picture from the fixture pattern. Indices are stored through a cast to eight
// bits, so colours must not exceed 256.
Pixmap IndexedPicture(int width, int height, int colours) {
    std::vector<Rgb> palette;
    for (const auto& c : kv::fixtures::FixturePalette(colours)) {
        palette.push_back(Rgb{c.r, c.g, c.b});
    }
    // Doubling keeps the depth at 1, 2, 4 or 8 bits for up to 256 colours. For 16 colours it goes
    // 1, 2, 4 and stops because 1 << 4 is no longer below 16; for 2 colours it stays at 1.
    int bits = 1;
    while ((1 << bits) < colours) {
        bits *= 2;
    }
    auto pixmap = Pixmap::Create(width, height, bits, palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixmap->SetIndex(x, y,
                             static_cast<std::uint8_t>(kv::fixtures::FixtureIndex(x, y, colours)));
        }
    }
    return *pixmap;
}

// True-colour counterpart of IndexedPicture: 24 bits per pixel and no palette, with the colour
// computed from the position.
Pixmap ColourPicture(int width, int height) {
    auto pixmap = Pixmap::Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = kv::fixtures::FixtureColour(x, y);
            pixmap->SetColour(x, y, Rgb{c.r, c.g, c.b});
        }
    }
    return *pixmap;
}

// Compares the colour each pixel shows, not its stored index or depth, so a palette picture can
// equal a true-colour one. The size check comes first because the loops use the bounds of a for
// both pictures.
bool SameColours(const Pixmap& a, const Pixmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Colour(x, y) != b.Colour(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Reads one tag straight through libtiff, bypassing the loader under test. TIFFGetField writes
// through an untyped pointer, so pass only tags whose value is 16 bits wide, such as compression
// or bits per sample. The page counts from 0 here, while LoadRequest::page counts from 1. A file
// that cannot be opened, or a tag that is not there, gives 0.
std::uint16_t TiffTag(const std::string& path, ttag_t tag, int page = 0) {
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", nullptr);
    if (!tif) {
        return 0;
    }
    TIFFSetDirectory(tif, static_cast<tdir_t>(page));
    std::uint16_t value = 0;
    TIFFGetField(tif, tag, &value);
    TIFFClose(tif);
    return value;
}

// Lines may end in a carriage return alone or in CR LF, case does not matter, and the blanks
// around the equals sign are optional. PackBits is the default compression, and naming a
// compression does not switch compress on.
TEST(SaveOptions, ParsesEveryLineOfTheOptionsText) {
    struct Case {
        const char* text;
        bool prompt, append, compress;
        TiffCompression compression;
    };
    const Case cases[] = {
        {"", false, false, false, TiffCompression::PackBits},
        {"OVERWRITE = PROMPT", true, false, false, TiffCompression::PackBits},
        {"OVERWRITE = PROMPT\rAPPEND = YES\rCOMPRESS = ON\rTIFF_COMPRESS = MODCCITT", true, true,
         true, TiffCompression::ModifiedHuffman},
        {"COMPRESS = ON\rTIFF_COMPRESS = GROUP3", false, false, true, TiffCompression::Group3},
        {"compress=on\r\ntiff_compress = group4\r", false, false, true, TiffCompression::Group4},
        {"TIFF_COMPRESS = PACKBITS", false, false, false, TiffCompression::PackBits},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so values parsed from one text cannot leak into the next.
        SaveOptions options;
        ASSERT_TRUE(kv::image::ParseSaveOptions(c.text, &options, nullptr)) << c.text;
        EXPECT_EQ(options.overwritePrompt, c.prompt) << c.text;
        EXPECT_EQ(options.append, c.append) << c.text;
        EXPECT_EQ(options.compress, c.compress) << c.text;
        EXPECT_EQ(options.tiffCompression, c.compression) << c.text;
    }
    // One unknown value fails the whole text even though the line before it is good. The offending
    // line comes back with its blanks removed: "TIFF_COMPRESS = ZIP" is reported as
    // "TIFF_COMPRESS=ZIP".
    SaveOptions options;
    std::string bad;
    EXPECT_FALSE(kv::image::ParseSaveOptions("APPEND = YES\rTIFF_COMPRESS = ZIP", &options, &bad));
    EXPECT_EQ(bad, "TIFF_COMPRESS=ZIP");
}

// The match ignores case and looks at the file name alone: in "/a.b/c" the dot belongs to the
// directory, so there is no extension and the format is Unknown.
TEST(SaveOptions, FormatFollowsTheTargetExtension) {
    const std::pair<const char*, SaveFormat> cases[] = {
        {"/a/b.BMP", SaveFormat::Bmp},   {"/a/b.dib", SaveFormat::Bmp},
        {"b.eps", SaveFormat::Eps},      {"b.Gif", SaveFormat::Gif},
        {"b.JPG", SaveFormat::Jpeg},     {"b.jpeg", SaveFormat::Jpeg},
        {"b.PCX", SaveFormat::Pcx},      {"b.TIF", SaveFormat::Tiff},
        {"b.tiff", SaveFormat::Tiff},    {"b.DOC", SaveFormat::Unknown},
        {"/a.b/c", SaveFormat::Unknown},
    };
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(kv::image::SaveFormatOf(name), format) << name;
    }
}

// One case of the round trip: what to write and which facts the loaded file must report. The
// colours field is the capacity of the stored depth, not the number of colours in use.
struct RoundTrip {
    const char* name;
    const char* file;
    int paletteColours; // 0: a true-colour picture
    ImageKind kind;
    std::uint64_t colours;
};

// Lets GoogleTest print the case by name in its messages instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const RoundTrip& c) {
    return out << c.name;
}

class SaveRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
    // Runs once before the first case of the suite, not once per case.
    static void SetUpTestSuite() { kv::image::EnsureMagick(); }
};

TEST_P(SaveRoundTrip, WrittenFileReadsBackAsThePicture) {
    const RoundTrip& c = GetParam();
    kv::test::TestDir dir;
    // A width of 23 does not fill whole bytes at 1 or 4 bits per pixel, and at 24 bits it makes
    // rows of 69 bytes, which BMP pads to 72. Mistakes in row padding therefore show up as wrong
    // colours.
    const Pixmap picture =
        c.paletteColours > 0 ? IndexedPicture(23, 11, c.paletteColours) : ColourPicture(23, 11);
    SaveRequest request;
    request.target = (dir.path() / c.file).string();
    request.xDpi = request.yDpi = 150;
    const auto error = SaveImage(picture, request);
    ASSERT_FALSE(error) << error.text;
    const auto loaded = ImageFile::Load(request.target);
    ASSERT_TRUE(loaded.Ok()) << loaded.error.text;
    EXPECT_EQ(loaded.image.facts.kind, c.kind);
    // Colours() follows the depth of the file: 4 bits give 16 and 24 bits give 16777216, however
    // few pixels there are.
    EXPECT_EQ(loaded.image.facts.Colours(), c.colours);
    EXPECT_TRUE(SameColours(loaded.image.pixmap, picture));
    // GIF has no field for dots per inch, so the 150 asked for cannot come back from it.
    if (c.kind != ImageKind::Gif) {
        EXPECT_EQ(loaded.image.facts.xDpi, 150);
    }
    // Nothing is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// JPEG is absent because its loss would break the exact colour comparison; it has a test of its
// own below. The last argument turns the case name into part of the test name, so names must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EverySaveFormat, SaveRoundTrip,
    ::testing::Values(RoundTrip{"Bmp16", "OUT.BMP", 16, ImageKind::Bmp, 16},
                      RoundTrip{"Bmp24", "OUT.BMP", 0, ImageKind::Bmp, 16777216},
                      RoundTrip{"Gif16", "OUT.GIF", 16, ImageKind::Gif, 16},
                      RoundTrip{"Pcx16", "OUT.PCX", 16, ImageKind::Pcx, 16},
                      RoundTrip{"Pcx24", "OUT.PCX", 0, ImageKind::Pcx, 16777216},
                      RoundTrip{"Tif16", "OUT.TIF", 16, ImageKind::Tiff, 16},
                      RoundTrip{"Tif24", "OUT.TIF", 0, ImageKind::Tiff, 16777216},
                      // The preview keeps as few palette bits as the colours need.
                      RoundTrip{"Eps2", "OUT.EPS", 2, ImageKind::DosEps, 2},
                      RoundTrip{"Eps16", "OUT.EPS", 16, ImageKind::DosEps, 16},
                      RoundTrip{"Eps256", "OUT.EPS", 256, ImageKind::DosEps, 256},
                      // 253 pixels have at most 253 colours: the preview is a palette one.
                      RoundTrip{"Eps24", "OUT.EPS", 0, ImageKind::DosEps, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSaver, BmpIsWrittenPlainWithTheFortyByteHeader) {
    kv::test::TestDir dir;
    // These counts fill 1, 4 and 8 bits exactly, which lets the last check recover the count from
    // the depth as 1 << bits, for example 1 << 4 = 16.
    for (int colours : {2, 16, 256}) {
        SaveRequest request;
        request.target = (dir.path() / ("P" + std::to_string(colours) + ".BMP")).string();
        ASSERT_FALSE(SaveImage(IndexedPicture(30, 9, colours), request));
        const std::string bytes = kv::test::ReadWholeFile(request.target);
        // The file header takes 14 bytes and the info header 40. This has to be an assertion that
        // stops the test, since the reads below go up to byte 33.
        ASSERT_GT(bytes.size(), 54u);
        const auto b = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The info header begins at byte 14 with its own size. The depth sits at byte 28 and the
        // compression code at byte 30.
        EXPECT_EQ(kv::formats::GetU32LE(b + 14), 40u);
        EXPECT_EQ(kv::formats::GetU32LE(b + 30), 0u) << colours; // no run-length code
        EXPECT_EQ(1u << kv::formats::GetU16LE(b + 28), static_cast<unsigned>(colours));
    }
}

// Compression needs both settings: with TIFF_COMPRESS = GROUP4 but no COMPRESS = ON, the file
// stays uncompressed.
TEST(ImageSaver, TiffCompressionTagIsTheOneAsked) {
    struct Case {
        const char* options;
        std::uint16_t compression;
        std::uint16_t bits;
    };
    const Case cases[] = {
        {"", COMPRESSION_NONE, 4},
        {"TIFF_COMPRESS = GROUP4", COMPRESSION_NONE, 4},
        {"COMPRESS = ON\rTIFF_COMPRESS = PACKBITS", COMPRESSION_PACKBITS, 4},
        {"COMPRESS = ON\rTIFF_COMPRESS = GROUP3", COMPRESSION_CCITTFAX3, 1},
        {"COMPRESS = ON\rTIFF_COMPRESS = GROUP4", COMPRESSION_CCITTFAX4, 1},
        {"COMPRESS = ON\rTIFF_COMPRESS = MODCCITT", COMPRESSION_CCITTRLE, 1},
    };
    kv::test::TestDir dir;
    const Pixmap bilevel = IndexedPicture(37, 13, 2);
    const Pixmap sixteen = IndexedPicture(37, 13, 16);
    int n = 0;
    for (const Case& c : cases) {
        SaveRequest request;
        request.target = (dir.path() / ("C" + std::to_string(n++) + ".TIF")).string();
        request.options = c.options;
        // The CCITT codes store one bit per pixel, so those cases get the two-colour picture. A
        // 16-colour one would be reduced to black and white and fail the comparison at the end.
        const Pixmap& picture = c.bits == 1 ? bilevel : sixteen;
        ASSERT_FALSE(SaveImage(picture, request)) << c.options;
        EXPECT_EQ(TiffTag(request.target, TIFFTAG_COMPRESSION), c.compression) << c.options;
        EXPECT_EQ(TiffTag(request.target, TIFFTAG_BITSPERSAMPLE), c.bits) << c.options;
        const auto loaded = ImageFile::Load(request.target);
        ASSERT_TRUE(loaded.Ok()) << loaded.error.text;
        EXPECT_TRUE(SameColours(loaded.image.pixmap, picture)) << c.options;
    }
}

// The colours lie well towards the dark or the light end, so the test fixes which side they fall
// on without pinning the exact threshold. A white first pixel also catches an inverted result.
TEST(ImageSaver, FaxCompressionOfAColourPictureWritesItsBlackAndWhite) {
    kv::test::TestDir dir;
    SaveRequest request;
    request.target = (dir.path() / "FAX.TIF").string();
    request.options = "COMPRESS = ON\rTIFF_COMPRESS = GROUP4";
    auto picture = Pixmap::Create(4, 1, 24);
    picture->SetColour(0, 0, Rgb{255, 255, 255});
    picture->SetColour(1, 0, Rgb{10, 10, 10});
    picture->SetColour(2, 0, Rgb{250, 240, 200});
    picture->SetColour(3, 0, Rgb{0, 0, 90});
    ASSERT_FALSE(SaveImage(*picture, request));
    const auto loaded = ImageFile::Load(request.target);
    ASSERT_TRUE(loaded.Ok()) << loaded.error.text;
    // Two colours means that the file was really stored at one bit per pixel.
    EXPECT_EQ(loaded.image.facts.Colours(), 2u);
    EXPECT_EQ(loaded.image.pixmap.Colour(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(loaded.image.pixmap.Colour(1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(loaded.image.pixmap.Colour(2, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(loaded.image.pixmap.Colour(3, 0), (Rgb{0, 0, 0}));
}

// The three pages differ in size, depth and compression, so a page that was overwritten, or that
// took over the settings of another, would be noticed.
TEST(ImageSaver, AppendAddsAPageAndKeepsTheOnesBefore) {
    kv::test::TestDir dir;
    SaveRequest request;
    request.target = (dir.path() / "BOOK.TIF").string();
    request.options = "APPEND = YES\rCOMPRESS = ON\rTIFF_COMPRESS = PACKBITS";
    const Pixmap first = IndexedPicture(20, 6, 16);
    const Pixmap second = ColourPicture(9, 14);
    ASSERT_FALSE(SaveImage(first, request)); // no file yet: a new one
    // Options belong to a single save and are replaced as a whole, so APPEND must be repeated each
    // time or the file would be replaced rather than extended.
    request.options = "APPEND = YES\rCOMPRESS = ON\rTIFF_COMPRESS = GROUP4";
    ASSERT_FALSE(SaveImage(IndexedPicture(11, 3, 2), request));
    request.options = "APPEND = YES";
    ASSERT_FALSE(SaveImage(second, request));
    const std::string bytes = kv::test::ReadWholeFile(request.target);
    EXPECT_EQ(kv::image::TiffPageCount(
                  {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
              3);
    // TiffTag counts pages from 0, so these are the pages that the loader below calls 1, 2 and 3.
    EXPECT_EQ(TiffTag(request.target, TIFFTAG_COMPRESSION, 0), COMPRESSION_PACKBITS);
    EXPECT_EQ(TiffTag(request.target, TIFFTAG_COMPRESSION, 1), COMPRESSION_CCITTFAX4);
    EXPECT_EQ(TiffTag(request.target, TIFFTAG_COMPRESSION, 2), COMPRESSION_NONE);
    kv::image::LoadRequest page;
    page.page = 1;
    EXPECT_TRUE(SameColours(ImageFile::Load(request.target, page).image.pixmap, first));
    page.page = 3;
    const auto third = ImageFile::Load(request.target, page);
    EXPECT_EQ(third.image.facts.pages, 3);
    EXPECT_TRUE(SameColours(third.image.pixmap, second));

    // Appending to a file that is not a TIFF fails and leaves it alone.
    const auto text = dir.Write("NOTE.TIF", std::string("just text"));
    // The extension passes as TIFF, so the failure comes from the contents and is reported as
    // WriteFailed, not BadTarget.
    request.target = text.string();
    EXPECT_EQ(SaveImage(first, request).code, ImageErrorCode::WriteFailed);
    EXPECT_EQ(kv::test::ReadWholeFile(text), "just text");
}

TEST(ImageSaver, OverwritePromptAsksAndANoKeepsTheFile) {
    kv::test::TestDir dir;
    const auto target = dir.Write("OLD.BMP", std::string("old contents"));
    int asked = 0;
    bool answer = false;
    SaveRequest request;
    request.target = target.string();
    // Captures by reference, so changing answer later in the test changes the reply, and asked
    // counts the questions across all saves.
    request.askOverwrite = [&](const std::string& name) {
        ++asked;
        EXPECT_EQ(name, target.string());
        return answer;
    };
    const Pixmap picture = IndexedPicture(5, 5, 16);

    request.overwritePrompt = true;
    EXPECT_EQ(SaveImage(picture, request).code, ImageErrorCode::NotReplaced);
    EXPECT_EQ(kv::test::ReadWholeFile(target), "old contents");
    EXPECT_EQ(asked, 1);

    // The question can be requested by the field or by the options text. With the field off, the
    // text alone must still trigger it.
    request.overwritePrompt = false;
    request.options = "OVERWRITE = PROMPT";
    EXPECT_EQ(SaveImage(picture, request).code, ImageErrorCode::NotReplaced);
    EXPECT_EQ(asked, 2);

    answer = true;
    EXPECT_FALSE(SaveImage(picture, request));
    EXPECT_EQ(asked, 3);
    // The old contents were plain text, so a successful load shows that the file was really
    // replaced.
    EXPECT_TRUE(ImageFile::Load(target.string()).Ok());

    // Without a prompt the file is replaced without a question.
    request.options.clear();
    EXPECT_FALSE(SaveImage(ColourPicture(3, 3), request));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ImageFile::Load(target.string()).image.facts.Colours(), 16777216u);
}

TEST(ImageSaver, EpsOpensAsEpsWithItsPreview) {
    kv::test::TestDir dir;
    SaveRequest request;
    request.target = (dir.path() / "PAGE.EPS").string();
    // At 72 dots per inch one pixel is one PostScript point, so the bounding box must measure
    // exactly 30 by 20.
    request.xDpi = request.yDpi = 72;
    const Pixmap picture = ColourPicture(30, 20);
    ASSERT_FALSE(SaveImage(picture, request));
    auto source = kv::formats::FileSource::Open(request.target);
    ASSERT_TRUE(source);
    const auto info = kv::formats::ReadEpsInfo(*source);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, kv::formats::EpsKind::DosBinary);
    ASSERT_TRUE(info->boundingBox);
    EXPECT_EQ(info->boundingBox->right - info->boundingBox->left, 30);
    EXPECT_EQ(info->boundingBox->top - info->boundingBox->bottom, 20);
    const auto loaded = ImageFile::Load(request.target);
    ASSERT_TRUE(loaded.Ok()) << loaded.error.text;
    EXPECT_EQ(loaded.image.facts.kind, ImageKind::DosEps);
    EXPECT_TRUE(SameColours(loaded.image.pixmap, picture));
}

// Checks kind and width but not pixels, because JPEG does not keep colours exactly.
TEST(ImageSaver, JpegQualityDecidesTheSize) {
    kv::test::TestDir dir;
    const Pixmap picture = ColourPicture(120, 90);
    std::uintmax_t sizes[2] = {};
    const int qualities[2] = {10, 95};
    for (int i = 0; i < 2; ++i) {
        SaveRequest request;
        request.target = (dir.path() / ("Q" + std::to_string(i) + ".JPG")).string();
        request.jpegQuality = qualities[i];
        ASSERT_FALSE(SaveImage(picture, request));
        sizes[i] = std::filesystem::file_size(request.target);
        const auto loaded = ImageFile::Load(request.target);
        ASSERT_TRUE(loaded.Ok());
        EXPECT_EQ(loaded.image.facts.kind, ImageKind::Jpeg);
        EXPECT_EQ(loaded.image.facts.width, 120);
    }
    // Headers cost about the same at either quality, so this factor of two needs a picture large
    // enough for its coded data to outweigh them. Shrinking the 120 by 90 picture could break it.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

// Each step removes the previous cause of failure before adding its own, so one error code can be
// tied to one cause.
TEST(ImageSaver, RefusesWhatItCannotWrite) {
    kv::test::TestDir dir;
    const Pixmap picture = IndexedPicture(4, 4, 16);
    SaveRequest request;
    request.target = (dir.path() / "LETTER.DOC").string();
    EXPECT_EQ(SaveImage(picture, request).code, ImageErrorCode::BadTarget);
    request.target = (dir.path() / "X.BMP").string();
    request.options = "SHRINK = YES";
    EXPECT_EQ(SaveImage(picture, request).code, ImageErrorCode::BadOptions);
    request.options.clear();
    EXPECT_EQ(SaveImage(Pixmap(), request).code, ImageErrorCode::NoImage);
    // The parent directory does not exist. SaveImage reports that as a failed write and does not
    // create the directory.
    request.target = (dir.path() / "missing" / "X.BMP").string();
    const auto error = SaveImage(picture, request);
    EXPECT_EQ(error.code, ImageErrorCode::WriteFailed);
    // A search with rfind limited to position 0 is a test for a prefix: the result is 0 only if
    // the text starts with it.
    EXPECT_EQ(error.text.rfind("ImageMan ", 0), 0u);
}

} // namespace
