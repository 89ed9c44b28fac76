#include "info/ImageInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/ImageFixtures.h"
#include "info/FileNames.h"
#include "info/InfoPanel.h"
#include "platform/image/ImageMan.h"
#include "support/TestDir.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace kv::info;
using kv::image::ImageKind;

QByteArray Q(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.string());
}

// Builds facts by hand, so that the text rules can be tested without a file. The defaults describe
// a single-page, uncompressed picture, so only the pages test has to pass more.
ImageInfoFacts Facts(int type, std::uint64_t colours, int width, int height, int xDpi, int yDpi,
                     int pages = 1, int compression = 0) {
    ImageInfoFacts facts;
    facts.ImageTypeNumber = type;
    facts.colours = colours;
    facts.width = width;
    facts.height = height;
    facts.xDpi = xDpi;
    facts.yDpi = yDpi;
    facts.pages = pages;
    facts.bmpCompression = compression;
    return facts;
}

TEST(ImageInfo, LinesSixToElevenOfASinglePagePicture) {
    InfoLines lines;
    const InfoOutcome outcome = ShowImageInfo(lines, Facts(20, 256, 640, 480, 72, 96));
    const QStringList expected = {
        QStringLiteral("Image Format: \t\tTagged Image File Format"),
        QStringLiteral("Type: \t\t\t256 Standard VGA Color (8-bit)"),
        QStringLiteral("Width: \t\t\t640 Pixels (8.89 Inch)"),
        QStringLiteral("Height: \t\t\t480 Pixels (5.00 Inch)"),
        QStringLiteral("X Resolution: \t\t72 DPI"),
        QStringLiteral("Y Resolution: \t\t96 DPI"),
    };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines.Line(6 + i), expected[i]) << "line " << 6 + i;
    }
    EXPECT_EQ(lines.Line(12), QString());
    EXPECT_EQ(lines.InfoLastLine, 11);
    EXPECT_EQ(outcome.heading, QStringLiteral("Image Information"));
    EXPECT_EQ(outcome.settings, SettingsAreaState::StillMediaSettings);
}

TEST(ImageInfo, OnlyAMultiPageFileGetsThePagesLine) {
    struct Case {
        int pages;
        QString line12;
        int last;
    };
    const Case cases[] = {
        {0, QString(), 11},
        {1, QString(), 11},
        {2, QStringLiteral("Pages: \t\t2"), 12},
        {3, QStringLiteral("Pages: \t\t3"), 12},
        {1023, QStringLiteral("Pages: \t\t1023"), 12},
    };
    for (const Case& c : cases) {
        InfoLines lines;
        ShowImageInfo(lines, Facts(4, 2, 1728, 2200, 200, 200, c.pages));
        EXPECT_EQ(lines.Line(12), c.line12) << c.pages << " pages";
        EXPECT_EQ(lines.InfoLastLine, c.last) << c.pages << " pages";
        EXPECT_EQ(lines.Line(11), QStringLiteral("Y Resolution: \t\t200 DPI"));
    }
}

// Each axis falls back to 300 DPI on its own, and the substitute is used for the inches as well as
// shown: 600 / 300 = 2.00 and 450 / 300 = 1.50. A size of zero leaves the inches blank, whereas 3
// / 2400 = 0.00125 is shown as 0.00, so the blank depends on the value before rounding.
TEST(ImageInfo, MissingResolutionCountsAsThreeHundredDotsPerInch) {
    struct Case {
        int width;
        int height;
        int xDpi;
        int yDpi;
        QString widthLine;
        QString heightLine;
        QString xLine;
        QString yLine;
    };
    // The row with the largest int must come back exactly, with two decimals and no exponent.
    // Single-precision arithmetic would turn 2147483647 into 2147483648.
    const Case cases[] = {
        {600, 450, 0, 0, QStringLiteral("Width: \t\t\t600 Pixels (2.00 Inch)"),
         QStringLiteral("Height: \t\t\t450 Pixels (1.50 Inch)"),
         QStringLiteral("X Resolution: \t\t300 DPI"), QStringLiteral("Y Resolution: \t\t300 DPI")},
        // Only the side without a resolution falls back.
        {600, 450, 150, 0, QStringLiteral("Width: \t\t\t600 Pixels (4.00 Inch)"),
         QStringLiteral("Height: \t\t\t450 Pixels (1.50 Inch)"),
         QStringLiteral("X Resolution: \t\t150 DPI"), QStringLiteral("Y Resolution: \t\t300 DPI")},
        // A negative resolution from a damaged header is no resolution either.
        {600, 450, -96, -1, QStringLiteral("Width: \t\t\t600 Pixels (2.00 Inch)"),
         QStringLiteral("Height: \t\t\t450 Pixels (1.50 Inch)"),
         QStringLiteral("X Resolution: \t\t300 DPI"), QStringLiteral("Y Resolution: \t\t300 DPI")},
        // No pixels, no inches.
        {0, 0, 0, 72, QStringLiteral("Width: \t\t\t0 Pixels ( Inch)"),
         QStringLiteral("Height: \t\t\t0 Pixels ( Inch)"),
         QStringLiteral("X Resolution: \t\t300 DPI"), QStringLiteral("Y Resolution: \t\t72 DPI")},
        // Below an inch the leading zero stays; no thousands separators anywhere.
        {1, 123456, 1, 1, QStringLiteral("Width: \t\t\t1 Pixels (1.00 Inch)"),
         QStringLiteral("Height: \t\t\t123456 Pixels (123456.00 Inch)"),
         QStringLiteral("X Resolution: \t\t1 DPI"), QStringLiteral("Y Resolution: \t\t1 DPI")},
        {std::numeric_limits<int>::max(), 3, 1, 2400,
         QStringLiteral("Width: \t\t\t2147483647 Pixels (2147483647.00 Inch)"),
         QStringLiteral("Height: \t\t\t3 Pixels (0.00 Inch)"),
         QStringLiteral("X Resolution: \t\t1 DPI"), QStringLiteral("Y Resolution: \t\t2400 DPI")},
    };
    for (const Case& c : cases) {
        InfoLines lines;
        ShowImageInfo(lines, Facts(2, 16, c.width, c.height, c.xDpi, c.yDpi));
        EXPECT_EQ(lines.Line(8), c.widthLine);
        EXPECT_EQ(lines.Line(9), c.heightLine);
        EXPECT_EQ(lines.Line(10), c.xLine);
        EXPECT_EQ(lines.Line(11), c.yLine);
    }
}

TEST(ImageInfo, ColourTypeTextsByNumberOfColours) {
    struct Case {
        // 64 bits wide because 32 bits per pixel mean 4294967296 colours, one more than a 32-bit
        // unsigned number can hold; the count would wrap to 0.
        std::uint64_t colours;
        int compression;
        const char* text;
    };
    // The compression suffix needs a matching depth: 2 adds RLE4 only to 16 colours, and 1 adds
    // RLE8 only to 256. Counts outside the list, such as 0 or 4, give the undetermined text, whose
    // trailing blank is part of the result.
    const Case cases[] = {
        {2, 0, "Black & White (1-bit)"},
        {8, 0, "8 Colors (4-bit)"},
        {16, 0, "16 Colors (4-bit)"},
        {16, 2, "16 Colors (4-bit), RLE4"},
        // A compression that does not belong to the depth names nothing.
        {16, 1, "16 Colors (4-bit)"},
        {256, 0, "256 Standard VGA Color (8-bit)"},
        {256, 1, "256 Standard VGA Color (8-bit), RLE8"},
        {256, 2, "256 Standard VGA Color (8-bit)"},
        {256, 3, "256 Standard VGA Color (8-bit)"},
        {32768, 0, "32.8K High Color (15-bit)"},
        {65536, 0, "65.5K High Color (16-bit)"},
        {16777216, 0, "16.7M RGB True Color (24-bit)"},
        {0, 0, "Undetermined amount of Colors "},
        {4, 0, "Undetermined amount of Colors "},
        {4294967296u, 0, "Undetermined amount of Colors "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourTypeText(c.colours, c.compression), QString::fromUtf8(c.text))
            << c.colours << " colours, compression " << c.compression;
    }
}

// Numbers without a name give an empty text rather than an error, and that includes the number
// used for pictures from the loader.
TEST(ImageInfo, FormatNamesByTypeNumber) {
    struct Case {
        int type;
        const char* name;
    };
    const Case cases[] = {
        {2, "Windows 3.0 Bitmap Format"},
        {4, "Intel - DCA Multiple Image Format"},
        {5, "Windows 3.0 Device Independant Bitmap Format"},
        {6, "Encapsulated Postscript File with display image"},
        {9, "CompuServe Graphic Interchange File Format"},
        {10, "Windows Icon File Format"},
        {11, "GEM/Ventura Image Format"},
        {12, "JPEG Image Format"},
        {16, "PC PaintBrush File Format"},
        {17, "Windows Run-Length Encoded Format"},
        {19, "Truevision Targa File Format"},
        {20, "Tagged Image File Format"},
        {22, "Windows 3.0 Metafile Image Format"},
        {23, "WordPerfect Graphic Image Format"},
        {24, "Portable Network Graphics Format"},
        {25, "WebP Image Format"},
        {0, ""},
        {1, ""},
        {3, ""},
        {21, ""},
        {26, ""},
        {kPictureLoaderTypeNumber, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageFormatName(c.type), QString::fromUtf8(c.name)) << "type " << c.type;
    }
    InfoLines lines;
    ShowImageInfo(lines, Facts(21, 2, 1, 1, 0, 0));
    EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\t"));
}

// The kind read from the bytes wins when the name disagrees: a .bmp holding PCX data is 16. Where
// several numbers share one kind, the extension picks among them, so Bmp data is 2 as .bmp, 5 as
// .dib and 17 as .rle, but falls to 2 under .tif. With an Unknown kind the extension alone
// decides, in upper or lower case.
TEST(ImageInfo, TypeNumberFromTheExtensionUnlessTheBytesSayOtherwise) {
    struct Case {
        const char* name;
        ImageKind kind;
        int type;
    };
    // Only an ending after a dot in the last path component counts: in "/pics.bmp/a" the dot
    // belongs to the directory, and "/pics/bmp" has none.
    const Case cases[] = {
        {"/pics/a.bmp", ImageKind::Unknown, 2},
        {"/pics/A.DCX", ImageKind::Unknown, 4},
        {"/pics/a.Dib", ImageKind::Bmp, 5},
        {"/pics/a.rle", ImageKind::Bmp, 17},
        {"/pics/a.BMP", ImageKind::Bmp, 2},
        {"/pics/a.eps", ImageKind::DosEps, 6},
        {"/pics/a.eps", ImageKind::PostScript, 6},
        {"/pics/a.gif", ImageKind::Gif, 9},
        {"/pics/a.ico", ImageKind::Unknown, 10},
        {"/pics/a.img", ImageKind::GemImg, 11},
        {"/pics/a.jpg", ImageKind::Jpeg, 12},
        {"/pics/a.pcx", ImageKind::Pcx, 16},
        {"/pics/a.tga", ImageKind::Tga, 19},
        {"/pics/a.tif", ImageKind::Tiff, 20},
        {"/pics/a.wmf", ImageKind::Wmf, 22},
        {"/pics/a.wpg", ImageKind::Wpg, 23},
        // A PCX under a bitmap's name is described as the PCX it is.
        {"/pics/a.bmp", ImageKind::Pcx, 16},
        {"/pics/a.tif", ImageKind::Bmp, 2},
        {"/pics/a.jpeg", ImageKind::Jpeg, 12},
        {"/pics/a.tiff", ImageKind::Tiff, 20},
        // Long spellings count as their type before the bytes are known.
        {"/pics/a.JFIF", ImageKind::Unknown, 12},
        {"/pics/a.tiff", ImageKind::Unknown, 20},
        {"/pics/a.png", ImageKind::Unknown, 24},
        {"/pics/a.png", ImageKind::Png, 24},
        {"/pics/a.bmp", ImageKind::Png, 24},
        {"/pics/a.webp", ImageKind::WebP, 25},
        // Kinds without a row, and names without an image extension.
        {"/pics/a.pic", ImageKind::Pict, 0},
        {"/pics/a.pic", ImageKind::Unknown, 0},
        {"/pics/a.avi", ImageKind::Unknown, 0},
        {"/pics.bmp/a", ImageKind::Unknown, 0},
        {"/pics/bmp", ImageKind::Unknown, 0},
        {"", ImageKind::Unknown, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageTypeNumberOf(QString::fromUtf8(c.name), c.kind), c.type)
            << c.name << " kind " << static_cast<int>(c.kind);
    }
}

// Fixture files read as the --info mode and a panel without a control read them.
struct FileCase {
    const char* name;
    const char* fileName;
    // A function instead of the bytes, so that a picture is built when its test runs and not while
    // the parameter list is set up.
    std::function<std::vector<std::uint8_t>()> make;
    // May be shorter than the block: only the listed lines are compared, while last still checks
    // where the block ends.
    std::vector<const char*> lines; // from line 6 on
    int last;
};

// GoogleTest prints a parameter through this operator; without it a failure message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.name;
}

// BmpFile takes its resolution in pixels per metre, the unit of the format: 3780 x 0.0254 is about
// 96 DPI, so 600 pixels are 6.25 inches. Bitmaps made without one show the 300 DPI fallback.
// PcxFile is given DPI directly, and one bit in four planes makes 16 colours; there 26 / 150 =
// 0.17 inch.
std::vector<FileCase> FileCases() {
    using namespace kv::fixtures;
    // The file names matter as much as the bytes: RUNS8.RLE gets its format name from its ending,
    // while MISNAMED.BMP is described as PCX because its content says so.
    return {
        {"Rle4Bmp",
         "RUNS.BMP",
         [] { return BmpFile(30, 10, 4, 2); },
         {"Image Format: \t\tWindows 3.0 Bitmap Format", "Type: \t\t\t16 Colors (4-bit), RLE4",
          "Width: \t\t\t30 Pixels (0.10 Inch)", "Height: \t\t\t10 Pixels (0.03 Inch)",
          "X Resolution: \t\t300 DPI", "Y Resolution: \t\t300 DPI"},
         11},
        {"UncompressedSixteenColourBmp",
         "PLAIN.BMP",
         [] { return BmpFile(600, 8, 4, 0, 3780); },
         {"Image Format: \t\tWindows 3.0 Bitmap Format", "Type: \t\t\t16 Colors (4-bit)",
          "Width: \t\t\t600 Pixels (6.25 Inch)", "Height: \t\t\t8 Pixels (0.08 Inch)",
          "X Resolution: \t\t96 DPI", "Y Resolution: \t\t96 DPI"},
         11},
        {"ZeroDpiBmpIsThreeHundred",
         "WIDE.BMP",
         [] { return BmpFile(600, 3, 24); },
         {"Image Format: \t\tWindows 3.0 Bitmap Format",
          "Type: \t\t\t16.7M RGB True Color (24-bit)", "Width: \t\t\t600 Pixels (2.00 Inch)",
          "Height: \t\t\t3 Pixels (0.01 Inch)", "X Resolution: \t\t300 DPI",
          "Y Resolution: \t\t300 DPI"},
         11},
        {"UncompressedTwoHundredFiftySixColourBmp",
         "PLAIN8.BMP",
         [] { return BmpFile(40, 12, 8, 0, 11811); },
         {"Image Format: \t\tWindows 3.0 Bitmap Format",
          "Type: \t\t\t256 Standard VGA Color (8-bit)"},
         11},
        {"Rle8UnderTheRunLengthName",
         "RUNS8.RLE",
         [] { return BmpFile(30, 10, 8, 1); },
         {"Image Format: \t\tWindows Run-Length Encoded Format",
          "Type: \t\t\t256 Standard VGA Color (8-bit), RLE8"},
         11},
        {"SixteenColourPcx",
         "PLANES.PCX",
         [] { return PcxFile(26, 10, 1, 4, 150); },
         {"Image Format: \t\tPC PaintBrush File Format", "Type: \t\t\t16 Colors (4-bit)",
          "Width: \t\t\t26 Pixels (0.17 Inch)", "Height: \t\t\t10 Pixels (0.07 Inch)",
          "X Resolution: \t\t150 DPI", "Y Resolution: \t\t150 DPI"},
         11},
        {"PcxUnderABitmapName",
         "MISNAMED.BMP",
         [] { return PcxFile(26, 10, 1, 4); },
         {"Image Format: \t\tPC PaintBrush File Format", "Type: \t\t\t16 Colors (4-bit)"},
         11},
        {"ThreePageDcx",
         "FAX.DCX",
         [] {
             // The pages differ in width, so that "20 Pixels" shows the facts to be those of the
             // first page; 20 / 200 = 0.10 inch.
             return DcxFile(
                 {PcxFile(20, 8, 1, 1, 200), PcxFile(21, 8, 1, 1, 200), PcxFile(22, 8, 1, 1, 200)});
         },
         {"Image Format: \t\tIntel - DCA Multiple Image Format",
          "Type: \t\t\tBlack & White (1-bit)", "Width: \t\t\t20 Pixels (0.10 Inch)",
          "Height: \t\t\t8 Pixels (0.04 Inch)", "X Resolution: \t\t200 DPI",
          "Y Resolution: \t\t200 DPI", "Pages: \t\t3"},
         12},
        {"HighColourTarga",
         "HIGH.TGA",
         [] { return Tga15File(17, 13); },
         {"Image Format: \t\tTruevision Targa File Format",
          "Type: \t\t\t32.8K High Color (15-bit)"},
         11},
        {"Icon",
         "SMALL.ICO",
         [] { return IcoFile(); },
         {"Image Format: \t\tWindows Icon File Format", "Type: \t\t\t16 Colors (4-bit)",
          "Width: \t\t\t16 Pixels (0.05 Inch)"},
         11},
        // The facts of a JPEG come from its header, at its full size, though only a thumbnail
        // is decoded.
        {"Jpeg",
         "PHOTO.JPG",
         [] { return JpegFile(QuadrantImage(1200, 720), 80, 72); },
         {"Image Format: \t\tJPEG Image Format", "Type: \t\t\t16.7M RGB True Color (24-bit)",
          "Width: \t\t\t1200 Pixels (16.67 Inch)", "Height: \t\t\t720 Pixels (10.00 Inch)",
          "X Resolution: \t\t72 DPI", "Y Resolution: \t\t72 DPI"},
         11},
    };
}

class ImageInfoFile : public testing::TestWithParam<FileCase> {};

// Runs the whole way from bytes on disk to text: the picture is written under its case's file
// name, loaded through LoadBytes and shown in a fresh InfoLines. The outcome is empty when the
// file cannot be read as a picture, hence the assertion before it is dereferenced.
TEST_P(ImageInfoFile, LinesFromTheFile) {
    const FileCase& c = GetParam();
    kv::test::TestDir dir;
    const QByteArray path = Q(dir.Write(c.fileName, c.make()));
    InfoLines lines;
    const auto outcome = ShowImageInfoOfFile(lines, path, &kv::image::ImageFile::LoadBytes);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->heading, QStringLiteral("Image Information"));
    EXPECT_EQ(outcome->settings, SettingsAreaState::StillMediaSettings);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const int index = 6 + static_cast<int>(i);
        EXPECT_EQ(lines.Line(index), QString::fromUtf8(c.lines[i])) << "line " << index;
    }
    EXPECT_EQ(lines.InfoLastLine, c.last);
}

// The row's name becomes the end of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pictures, ImageInfoFile, testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// At 120 DPI 24 pixels are 0.20 inch. The expected Pages text is fixed to 3, so another multi-page
// count in the list would need its own expectation.
TEST(ImageInfo, TiffPagesComeFromTheFile) {
    kv::test::TestDir dir;
    for (const int pages : {1, 3}) {
        const auto path = dir.path() / ("SCAN" + std::to_string(pages) + ".TIF");
        ASSERT_TRUE(kv::fixtures::WriteTiffPages(path.string(), 24, 10, pages, 120));
        InfoLines lines;
        ASSERT_TRUE(
            ShowImageInfoOfFile(lines, Q(path), &kv::image::ImageFile::LoadBytes).has_value());
        EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\tTagged Image File Format"));
        EXPECT_EQ(lines.Line(8), QStringLiteral("Width: \t\t\t24 Pixels (0.20 Inch)"));
        EXPECT_EQ(lines.Line(10), QStringLiteral("X Resolution: \t\t120 DPI"));
        EXPECT_EQ(lines.InfoLastLine, pages > 1 ? 12 : 11);
        EXPECT_EQ(lines.Line(12), pages > 1 ? QStringLiteral("Pages: \t\t3") : QString());
    }
}

TEST(ImageInfo, FileThatIsNoPictureLeavesTheCommonLines) {
    kv::test::TestDir dir;
    auto damaged = kv::fixtures::BmpFile(30, 10, 4);
    // Twenty bytes reach just past the 14-byte BMP file header, so the signature survives but the
    // info header is incomplete.
    damaged.resize(20);
    const QByteArray paths[] = {
        Q(dir.Write("NOTE.BMP", std::string_view("just some words, no picture"))),
        Q(dir.Write("CUT.BMP", damaged)),
        Q(dir.Write("EMPTY.PCX", std::string_view())),
        Q(dir.path() / "MISSING.BMP"),
    };
    for (const QByteArray& path : paths) {
        InfoLines lines;
        EXPECT_FALSE(ShowImageInfoOfFile(lines, path, &kv::image::ImageFile::LoadBytes).has_value())
            << path.toStdString();
        EXPECT_EQ(lines.InfoLastLine, 3);
        EXPECT_EQ(lines.Line(6), QString());
    }
}

// GoogleTest builds a new fixture for each test, so panel, control and lines are shared between
// the fills of one test but not between tests.
class ImageInfoPanel : public testing::Test {
protected:
    QByteArray Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return Q(dir.Write(name, bytes));
    }

    // One fill of the image route, as the dispatcher runs it.
    void Fill(const InfoRoutine& routine, const QByteArray& path) {
        // Empties the table first: otherwise a Pages line from one fill could still stand there
        // after the next fill, for a single-page file.
        lines.Redimension();
        routine(lines, FileNamesOf(path));
    }

    kv::test::TestDir dir;
    InfoPanel panel;
    InfoLines lines;
    kv::image::ImageMan control;
};

// A control that holds the requested file goes before the file itself, because the edits exist
// only there. The file says 60 x 30 in 24 bits; after the quarter turn and the reduction the lines
// must say 30 x 60 and black and white. 2835 pixels per metre are 72 DPI, so the sides are 30 / 72
// = 0.42 and 60 / 72 = 0.83 inch.
TEST_F(ImageInfoPanel, TheControlThatHoldsTheFileGivesTheFacts) {
    const QByteArray path = Write("TURN.BMP", kv::fixtures::BmpFile(60, 30, 24, 0, 2835));
    control.SetFileName(path);
    ASSERT_TRUE(control.IsLoaded());
    // What only the control knows: the picture turned and reduced to black and white.
    ASSERT_TRUE(control.SetRotation(90));
    ASSERT_TRUE(control.SetColourReduction(1));
    // Puts the panel into the opposite state first, so that the checks below prove that the
    // routine switched it to still media.
    panel.TimedMediaSettings();
    const InfoRoutine routine = ImageInfoRoutine(panel, [this] { return &control; });
    Fill(routine, path);
    EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\tWindows 3.0 Bitmap Format"));
    EXPECT_EQ(lines.Line(7), QStringLiteral("Type: \t\t\tBlack & White (1-bit)"));
    EXPECT_EQ(lines.Line(8), QStringLiteral("Width: \t\t\t30 Pixels (0.42 Inch)"));
    EXPECT_EQ(lines.Line(9), QStringLiteral("Height: \t\t\t60 Pixels (0.83 Inch)"));
    EXPECT_EQ(lines.InfoLastLine, 11);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Image Information"));
    // isHidden looks at the widget's own setting; isVisible would also be false just because the
    // panel around it has not been shown.
    EXPECT_TRUE(panel.CmdSample->isHidden());
    EXPECT_TRUE(panel.SldLoops2->isHidden());
    EXPECT_EQ(panel.SldLoops2->value(), 1);
}

// The control's facts count only if it holds the file asked for. Here it holds OTHER.BMP, so
// FAX.DCX is read from disk, which is where the page count of 2 comes from.
TEST_F(ImageInfoPanel, AControlWithAnotherFileIsPassedOver) {
    const QByteArray shown = Write("OTHER.BMP", kv::fixtures::BmpFile(60, 30, 24));
    const QByteArray current =
        Write("FAX.DCX", kv::fixtures::DcxFile({kv::fixtures::PcxFile(20, 8, 1, 1),
                                                kv::fixtures::PcxFile(20, 8, 1, 1)}));
    control.SetFileName(shown);
    ASSERT_TRUE(control.IsLoaded());
    const InfoRoutine routine = ImageInfoRoutine(panel, [this] { return &control; });
    Fill(routine, current);
    EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\tIntel - DCA Multiple Image Format"));
    EXPECT_EQ(lines.Line(7), QStringLiteral("Type: \t\t\tBlack & White (1-bit)"));
    EXPECT_EQ(lines.Line(12), QStringLiteral("Pages: \t\t2"));
    EXPECT_EQ(lines.InfoLastLine, 12);

    // An emptied control holds no file, even by the name it had.
    control.SetFileName(QByteArray());
    Fill(routine, shown);
    EXPECT_EQ(lines.Line(8), QStringLiteral("Width: \t\t\t60 Pixels (0.20 Inch)"));
}

TEST_F(ImageInfoPanel, APictureBoxIconIsSixteenColoursAtTheBoxSize) {
    // The icon file has 16 colours of 16 x 16 pixels; the box shows it at 32 x 32.
    const QByteArray path = Write("APP.ICO", kv::fixtures::IcoFile());
    // No control is available, and the second callback supplies the size at which the box shows
    // the icon. That size replaces the file's own 16 x 16, giving 32 / 300 = 0.11 inch.
    const InfoRoutine routine = ImageInfoRoutine(
        panel, [] { return nullptr; }, [] { return std::optional<QSize>(QSize(32, 32)); });
    Fill(routine, path);
    const QStringList expected = {
        QStringLiteral("Image Format: \t\tWindows Icon File Format"),
        QStringLiteral("Type: \t\t\t16 Colors (4-bit)"),
        QStringLiteral("Width: \t\t\t32 Pixels (0.11 Inch)"),
        QStringLiteral("Height: \t\t\t32 Pixels (0.11 Inch)"),
        QStringLiteral("X Resolution: \t\t300 DPI"),
        QStringLiteral("Y Resolution: \t\t300 DPI"),
    };
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines.Line(6 + i), expected[i]) << "line " << 6 + i;
    }
    EXPECT_EQ(lines.InfoLastLine, 11);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Image Information"));

    // A box that shows nothing of this file leaves the route to the file.
    const InfoRoutine noBox = ImageInfoRoutine(
        panel, [] { return nullptr; }, [] { return std::optional<QSize>(); });
    // The empty optional makes the routine read the file, whose 16 pixels give 16 / 300 = 0.05
    // inch.
    Fill(noBox, path);
    EXPECT_EQ(lines.Line(8), QStringLiteral("Width: \t\t\t16 Pixels (0.05 Inch)"));
}

// With nothing readable the routine must leave the panel alone as well as the lines: the heading
// and the timed media controls set beforehand have to survive.
TEST_F(ImageInfoPanel, AFileNoControlCanReadShowsTheCommonLinesOnly) {
    const QByteArray path = Q(dir.Write("BROKEN.BMP", std::string_view("BM not really")));
    panel.Label8->setText(QStringLiteral("Digital Video Information"));
    panel.TimedMediaSettings();
    // The control callback itself may be empty; the routine then goes on to the file.
    const InfoRoutine routine = ImageInfoRoutine(panel, {});
    Fill(routine, path);
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(lines.Line(6), QString());
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Digital Video Information"));
    EXPECT_FALSE(panel.CmdSample->isHidden());
}

// Two sources decide the depth text. For the loader's type number an unedited picture is described
// by pictureDepth, so 256 counted colours with depth 1 give B/W; after an edit, or for the other
// types, the colour count decides. Eight colours have no short text here, although ColourTypeText
// names them.
TEST(ImageSummary, StatusLineTexts) {
    struct Case {
        int width;
        int height;
        std::uint64_t colours;
        int type;
        int depth;
        bool edited;
        const char* text;
    };
    const int loader = kPictureLoaderTypeNumber;
    const Case cases[] = {
        {640, 480, 256, 12, 0, false, " 640 x 480; Type: 256-Color (8-bit)"},
        {1, 1, 2, 2, 0, false, " 1 x 1; Type: B/W (1-bit)"},
        {32, 32, 16, 10, 0, true, " 32 x 32; Type: 16-Colors (4-bit)"},
        {8, 9, 32768, 19, 0, false, " 8 x 9; Type: 32.8K-Color (15-bit)"},
        {8, 9, 65536, 2, 0, false, " 8 x 9; Type: 65.5K-Color (16-bit)"},
        {8, 9, 16777216, 20, 0, false, " 8 x 9; Type: 16.7M-Color (24-bit)"},
        {8, 9, 8, 16, 0, false, " 8 x 9; Undetermined amount of Colors "},
        {0, 0, 0, 0, 0, false, " 0 x 0; Undetermined amount of Colors "},
        // A loader's picture as loaded: its stored depth, whatever the control counts.
        {100, 50, 256, loader, 1, false, " 100 x 50; Type: B/W (1-bit)"},
        {100, 50, 256, loader, 4, false, " 100 x 50; Type: 16-Colors (4-bit)"},
        {100, 50, 2, loader, 8, false, " 100 x 50; Type: 256-Color (8-bit)"},
        {100, 50, 256, loader, 15, false, " 100 x 50; Type: 32.8K-Color (15-bit), "},
        {100, 50, 256, loader, 16, false, " 100 x 50; Type: 65.5K-Color (16-bit)"},
        {100, 50, 256, loader, 24, false, " 100 x 50; Type: 16.7M-Color (24-bit)"},
        {100, 50, 256, loader, 32, false, " 100 x 50; Type: 4.2G-Colors (32-bit)"},
        {100, 50, 256, loader, 2, false, " 100 x 50Undetermined amount of Colors "},
        // Once edited, the control's count again.
        {100, 50, 2, loader, 24, true, " 100 x 50; Type: B/W (1-bit)"},
    };
    for (const Case& c : cases) {
        ImageSummaryFacts facts;
        facts.width = c.width;
        facts.height = c.height;
        facts.colours = c.colours;
        facts.ImageTypeNumber = c.type;
        facts.pictureDepth = c.depth;
        EXPECT_EQ(ImageSummaryText(facts, c.edited), QString::fromUtf8(c.text)) << c.text;
    }
}

// The summary reflects the control at the moment of the call, so it has to be requested again
// after a change: the quarter turn makes 64 x 20 into 20 x 64, and reduction 3 gives 16 colours.
TEST(ImageSummary, LabelShowsTheControlsPicture) {
    kv::test::TestDir dir;
    kv::image::ImageMan control;
    control.SetFileName(Q(dir.Write("WIDE.BMP", kv::fixtures::BmpFile(64, 20, 8))));
    ASSERT_TRUE(control.IsLoaded());
    QLabel Label2;
    // Hidden first, so that the later check proves that ShowImageSummary makes the label visible.
    Label2.setVisible(false);
    ShowImageSummary(Label2, control, 2, false);
    EXPECT_EQ(Label2.text(), QStringLiteral(" 64 x 20; Type: 256-Color (8-bit)"));
    EXPECT_TRUE(Label2.isVisible());

    ASSERT_TRUE(control.SetRotation(90));
    ASSERT_TRUE(control.SetColourReduction(3));
    ShowImageSummary(Label2, control, 2, true);
    EXPECT_EQ(Label2.text(), QStringLiteral(" 20 x 64; Type: 16-Colors (4-bit)"));
}

} // namespace
