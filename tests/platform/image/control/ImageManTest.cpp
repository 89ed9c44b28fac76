/*
 * Drives the picture control as a program would: give it a file name, bytes or an image, edit what
 * it shows, then copy, save, print or draw it, and read back status, facts and pixels. Fixture
 * pictures follow a known colour pattern, so a single pixel tells whether a turn, flip or scroll
 * landed right. The editing tests rest on one rule: the loaded picture is kept apart from the
 * shown one, so colour changes start from the loaded picture while turns, flips and inversion stay
 * in force, and the source file is not written. Two further tests check the rectangle arithmetic
 * without a control.
 */
#include "platform/image/ImageMan.h"

#include "fixtures/ImageFixtures.h"
#include "platform/image/MagickCodec.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using kv::image::ImageMan;
using kv::image::Rgb;

// Passes the path's bytes on without decoding them as text, which the test with names that are not
// UTF-8 depends on.
QByteArray Name(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.string());
}

// qRgb sets the alpha to 255. Tests that read a QImage pixel therefore force its alpha bits on
// before comparing it with this value.
QRgb Fixture(int x, int y) {
    const auto c = kv::fixtures::FixtureColour(x, y);
    return qRgb(c.r, c.g, c.b);
}

// Reads the control's edited copy without painting the widget. The coordinates are those of the
// picture after its turns and flips.
QRgb ShownAt(const ImageMan& control, int x, int y) {
    const Rgb c = control.ShownPixmap().Colour(x, y);
    return qRgb(c.r, c.g, c.b);
}

// Each test gets a new directory and control. Members are destroyed in reverse order, so the
// control goes before the directory that holds its files.
class ImageManTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { kv::image::EnsureMagick(); }
    QByteArray Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return Name(dir.Write(name, bytes));
    }
    kv::test::TestDir dir;
    ImageMan control;
};

TEST_F(ImageManTest, GoodLoadGivesStatus101AndTheFacts) {
    // The arguments mean 4 bits, compression code 2 (RLE4) and 3780 pixels per metre, which is 96
    // dpi.
    control.SetFileName(Write("FOUR.BMP", kv::fixtures::BmpFile(21, 9, 4, 2, 3780)));
    EXPECT_EQ(control.Status(), ImageMan::kLoaded);
    EXPECT_TRUE(control.ErrorText().isEmpty());
    EXPECT_EQ(control.NumColorsText(), "16");
    EXPECT_EQ(control.PixelWidth(), 21);
    EXPECT_EQ(control.PixelHeight(), 9);
    EXPECT_EQ(control.PageCount(), 1);
    EXPECT_EQ(control.XResolution(), 96);
    EXPECT_EQ(control.YResolution(), 96);
    EXPECT_EQ(control.BmpCompression(), 2);
    EXPECT_EQ(control.objectName(), "ImageMan1");
    ASSERT_EQ(control.PaletteSize(), 16);
    const auto palette = kv::fixtures::FixturePalette(16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(control.PaletteEntry(i), qRgb(palette[i].r, palette[i].g, palette[i].b));
    }
    // One past the last entry reads as black instead of failing.
    EXPECT_EQ(control.PaletteEntry(16), qRgb(0, 0, 0));
}

TEST_F(ImageManTest, ColourCountsAreTwoToTheStoredBits) {
    // The count comes from the stored depth: these pictures have 64 pixels, so they could not show
    // 256 colours or more.
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {kv::fixtures::BmpFile(8, 8, 1), "2"},
        {kv::fixtures::PcxFile(8, 8, 1, 4), "16"},
        {kv::fixtures::BmpFile(8, 8, 8, 1), "256"},
        {kv::fixtures::Tga15File(8, 8), "32768"},
        {kv::fixtures::BmpFile(8, 8, 16), "65536"},
        {kv::fixtures::TgaFile(8, 8, false, true), "16777216"},
    };
    int n = 0;
    for (const auto& [bytes, colours] : cases) {
        // All names end in .TGA although only two of the six are TGA files, so the kind has to be
        // found from the content.
        const std::string name = "C" + std::to_string(n++) + ".TGA";
        control.SetFileName(Write(name, bytes));
        ASSERT_EQ(control.Status(), ImageMan::kLoaded) << control.ErrorText().toStdString();
        EXPECT_EQ(control.NumColorsText(), colours);
    }
    QImage deep(4, 4, QImage::Format_RGB32);
    deep.fill(Qt::red);
    ASSERT_TRUE(control.LoadPicture(deep));
    EXPECT_EQ(control.NumColorsText(), "16777216");
    EXPECT_EQ(control.Status(), ImageMan::kLoaded);
}

TEST_F(ImageManTest, FailedLoadGivesAnErrorTextAndEmptyNameUnloads) {
    control.SetFileName(Write("GOOD.BMP", kv::fixtures::BmpFile(5, 5, 24)));
    ASSERT_TRUE(control.IsLoaded());
    // A failed load must also drop the picture loaded before it; otherwise the program would see
    // an error together with the old width.
    control.SetFileName(Write("BAD.BMP", std::vector<std::uint8_t>{'%', '!', 'P', 'S'}));
    EXPECT_NE(control.Status(), ImageMan::kLoaded);
    EXPECT_TRUE(control.ErrorText().startsWith("ImageMan ")) << control.ErrorText().toStdString();
    EXPECT_FALSE(control.IsLoaded());
    EXPECT_EQ(control.PixelWidth(), 0);

    control.SetFileName(Write("GOOD2.BMP", kv::fixtures::BmpFile(5, 5, 24)));
    ASSERT_TRUE(control.IsLoaded());
    // An empty name is the way to unload: the facts go back to zero.
    control.SetFileName("");
    EXPECT_FALSE(control.IsLoaded());
    EXPECT_EQ(control.PixelWidth(), 0);
    EXPECT_EQ(control.NumColors(), 0u);
    EXPECT_EQ(control.FileName(), "");
}

TEST_F(ImageManTest, RotationSwapsWidthAndHeightAndTurnsThePixels) {
    control.SetFileName(Write("T.BMP", kv::fixtures::BmpFile(6, 4, 24, 0, 2835)));
    // Each call adds to the turn already made: 90, then 270, then 540, which equals 180. After the
    // first turn of the 6 x 4 picture, shown pixel x,y is pixel y,3-x of the file, so 0,0 shows
    // 0,3 and 3,0 shows 0,0.
    ASSERT_TRUE(control.SetRotation(90));
    EXPECT_EQ(control.PixelWidth(), 4);
    EXPECT_EQ(control.PixelHeight(), 6);
    // Clockwise: the bottom-left pixel comes to the top-left.
    EXPECT_EQ(ShownAt(control, 0, 0), Fixture(0, 3));
    EXPECT_EQ(ShownAt(control, 3, 0), Fixture(0, 0));
    ASSERT_TRUE(control.SetRotation(180));
    EXPECT_EQ(control.PixelWidth(), 4);
    EXPECT_EQ(ShownAt(control, 0, 0), Fixture(5, 0));
    ASSERT_TRUE(control.SetRotation(270)); // 540 degrees in all: upside down
    EXPECT_EQ(control.PixelWidth(), 6);
    EXPECT_EQ(ShownAt(control, 0, 0), Fixture(5, 3));
    // Refused because it is not a quarter turn, and the picture keeps the size it had.
    EXPECT_FALSE(control.SetRotation(45));
    EXPECT_EQ(control.PixelWidth(), 6);
}

TEST_F(ImageManTest, MirrorAndInvertChangeOnlyTheShownCopy) {
    const auto bytes = kv::fixtures::BmpFile(6, 4, 24);
    const QByteArray path = Write("M.BMP", bytes);
    control.SetFileName(path);
    // Mirroring is an action, not a state: 1 flips left to right, 0 flips top to bottom, and the
    // same call again undoes it. The calls must stay paired, since the inversion checks below
    // compare with unflipped pixels.
    ASSERT_TRUE(control.SetMirror(1));
    EXPECT_EQ(ShownAt(control, 0, 1), Fixture(5, 1));
    ASSERT_TRUE(control.SetMirror(1));
    ASSERT_TRUE(control.SetMirror(0));
    EXPECT_EQ(ShownAt(control, 2, 0), Fixture(2, 3));
    EXPECT_FALSE(control.SetMirror(2));
    ASSERT_TRUE(control.SetMirror(0));

    // Inversion, unlike mirroring, is a state. Setting 1 twice leaves one negative, and 0 brings
    // the original colours back.
    ASSERT_TRUE(control.SetInvert(1));
    EXPECT_EQ(control.Invert(), 1);
    const QRgb original = Fixture(1, 1);
    EXPECT_EQ(ShownAt(control, 1, 1),
              qRgb(255 - qRed(original), 255 - qGreen(original), 255 - qBlue(original)));
    ASSERT_TRUE(control.SetInvert(1)); // already inverted: no second negative
    EXPECT_EQ(ShownAt(control, 1, 1),
              qRgb(255 - qRed(original), 255 - qGreen(original), 255 - qBlue(original)));
    ASSERT_TRUE(control.SetInvert(0));
    EXPECT_EQ(ShownAt(control, 1, 1), original);
    EXPECT_EQ(kv::test::ReadWholeFile(path.toStdString()), std::string(bytes.begin(), bytes.end()));
}

TEST_F(ImageManTest, ColourReductionAndIncreaseWorkOnTheLoadedPicture) {
    const auto bytes = kv::fixtures::BmpFile(40, 30, 24);
    const QByteArray path = Write("C.BMP", bytes);
    control.SetFileName(path);
    struct Step {
        int reduction;
        int increase;
        const char* colours;
    };
    // The order matters. Going from 2 colours to 256 and later to 16777216 shows that the count
    // follows each new setting and is not held down by the one before.
    const Step steps[] = {
        {1, 0, "2"}, {2, 0, "256"}, {3, 0, "16"}, {4, 0, "256"}, {0, 0, "16777216"}};
    for (int dither = 0; dither <= 3; ++dither) {
        ASSERT_TRUE(control.SetDitherMethod(dither));
        for (const Step& step : steps) {
            ASSERT_TRUE(control.SetColourReduction(step.reduction));
            EXPECT_EQ(control.NumColorsText(), step.colours)
                << "reduction " << step.reduction << " dither " << dither;
        }
    }
    // Refused values leave the setting alone, so the method is still 3, the last one from the
    // loop.
    EXPECT_FALSE(control.SetDitherMethod(4));
    EXPECT_FALSE(control.SetColourReduction(5));
    EXPECT_EQ(control.DitherMethod(), 3);

    control.SetFileName(Write("I.BMP", kv::fixtures::BmpFile(10, 6, 4)));
    ASSERT_TRUE(control.SetColourReduction(1));
    // Choosing an increase cancels the reduction, which then reads as 0.
    ASSERT_TRUE(control.SetColourIncrease(3));
    EXPECT_EQ(control.ColourReduction(), 0);
    EXPECT_EQ(control.NumColorsText(), "16777216");
    // The increase starts from the loaded picture, not from the black and white one.
    const auto palette = kv::fixtures::FixturePalette(16);
    const auto want = palette[static_cast<std::size_t>(kv::fixtures::FixtureIndex(3, 2, 16))];
    EXPECT_EQ(ShownAt(control, 3, 2), qRgb(want.r, want.g, want.b));
    ASSERT_TRUE(control.SetColourIncrease(2));
    EXPECT_EQ(control.NumColorsText(), "256");
    EXPECT_EQ(kv::test::ReadWholeFile(path.toStdString()), std::string(bytes.begin(), bytes.end()));
}

TEST_F(ImageManTest, EditsNeverReachThePictureThatColourZeroReturnsTo) {
    const auto bytes = kv::fixtures::BmpFile(12, 8, 24);
    const QByteArray path = Write("R.BMP", bytes);
    control.SetFileName(path);
    // A copy taken before the edits, to compare whole pictures with and not just single pixels.
    const kv::image::Pixmap loaded = control.ShownPixmap();
    ASSERT_EQ(ShownAt(control, 3, 2), Fixture(3, 2));

    // Each step is done on the shown picture, then colour 0 must give back the loaded one
    // with only the geometry still applied.
    ASSERT_TRUE(control.SetColourReduction(1));
    EXPECT_NE(control.ShownPixmap(), loaded);
    ASSERT_TRUE(control.SetColourReduction(0));
    EXPECT_EQ(control.ShownPixmap(), loaded);

    // Inversion outlasts a return to colour 0, as the flips do. Colour 0 is set while the mirror
    // is on, so the restored picture must be flipped too; the second flip then gives back exactly
    // the negative. Had the restore lost the flip, the result would be mirrored.
    ASSERT_TRUE(control.SetInvert(1));
    const kv::image::Pixmap negative = control.ShownPixmap();
    EXPECT_NE(negative, loaded);
    ASSERT_TRUE(control.SetColourReduction(3));
    ASSERT_TRUE(control.SetMirror(1));
    ASSERT_TRUE(control.SetColourReduction(0));
    ASSERT_TRUE(control.SetMirror(1));
    EXPECT_EQ(control.ShownPixmap(), negative);
    ASSERT_TRUE(control.SetColourIncrease(2));
    ASSERT_TRUE(control.SetInvert(0));
    ASSERT_TRUE(control.SetColourIncrease(0));
    EXPECT_EQ(control.ShownPixmap(), loaded);
    EXPECT_EQ(control.NumColorsText(), "16777216");

    // A reload after edits shows the file's picture again.
    ASSERT_TRUE(control.SetRotation(90));
    ASSERT_TRUE(control.SetColourReduction(2));
    control.SetFileName(path);
    EXPECT_EQ(control.ShownPixmap(), loaded);
    EXPECT_EQ(kv::test::ReadWholeFile(path.toStdString()), std::string(bytes.begin(), bytes.end()));
}

TEST_F(ImageManTest, PagesAreShownOneAtATime) {
    control.SetFileName(Write("P.DCX", kv::fixtures::DcxFile({kv::fixtures::PcxFile(8, 4, 1, 1),
                                                              kv::fixtures::PcxFile(12, 5, 1, 4),
                                                              kv::fixtures::PcxFile(9, 3, 8, 1)})));
    EXPECT_EQ(control.PageCount(), 3);
    EXPECT_EQ(control.Page(), 1);
    ASSERT_TRUE(control.SetPage(2));
    EXPECT_EQ(control.Page(), 2);
    EXPECT_EQ(control.PixelWidth(), 12);
    EXPECT_EQ(control.NumColorsText(), "16");
    ASSERT_TRUE(control.SetPage(3));
    EXPECT_EQ(control.NumColorsText(), "256");
    // Pages run from 1 to PageCount(). A number outside that range is refused and page 3 stays
    // shown.
    EXPECT_FALSE(control.SetPage(4));
    EXPECT_FALSE(control.SetPage(0));
    EXPECT_EQ(control.Page(), 3);
}

TEST_F(ImageManTest, PicturesLoadFromMemoryWithTheirPages) {
    const auto dcx = kv::fixtures::DcxFile(
        {kv::fixtures::PcxFile(8, 4, 1, 1), kv::fixtures::PcxFile(12, 5, 1, 4)});
    ASSERT_TRUE(control.LoadBytes(dcx, "DCX"));
    EXPECT_EQ(control.Status(), ImageMan::kLoaded);
    EXPECT_EQ(control.PageCount(), 2);
    // There is no file to go back to, so the page has to come from the bytes handed over earlier.
    ASSERT_TRUE(control.SetPage(2));
    EXPECT_EQ(control.PixelWidth(), 12);
    EXPECT_FALSE(control.LoadBytes(std::vector<std::uint8_t>{'%', '!'}, "BMP"));
    EXPECT_TRUE(control.ErrorText().startsWith("ImageMan "));

    QImage picture(7, 3, QImage::Format_Indexed8);
    // Three entries need 2 bits, so the count is 4 while the palette keeps its 3 entries. The fill
    // value 2 is an index, which makes each pixel blue.
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    picture.fill(2);
    ASSERT_TRUE(control.LoadPicture(picture));
    EXPECT_EQ(control.PixelWidth(), 7);
    EXPECT_EQ(control.NumColorsText(), "4");
    EXPECT_EQ(control.PaletteSize(), 3);
    EXPECT_EQ(ShownAt(control, 6, 2), qRgb(0, 0, 255));
}

TEST_F(ImageManTest, CopyPutsTheSelectionOrTheWholePictureOnTheClipboard) {
    EXPECT_FALSE(control.SupportsCopy());
    EXPECT_FALSE(control.CopyToClipboard());
    control.SetFileName(Write("S.BMP", kv::fixtures::BmpFile(12, 8, 24)));
    EXPECT_TRUE(control.SupportsCopy());
    ASSERT_TRUE(control.CopyToClipboard());
    QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(12, 8));
    // The selection is in picture pixels and covers columns 3 to 7 and rows 2 to 6, so the copy's
    // corners 0,0 and 4,4 are pixels 3,2 and 7,6 of the picture.
    control.SetSelection(QRect(3, 2, 5, 5));
    EXPECT_EQ(control.Selection(), QRect(3, 2, 5, 5));
    ASSERT_TRUE(control.CopyToClipboard());
    copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(5, 5));
    EXPECT_EQ(copied.pixel(0, 0) | 0xFF000000u, Fixture(3, 2));
    EXPECT_EQ(copied.pixel(4, 4) | 0xFF000000u, Fixture(7, 6));
}

TEST_F(ImageManTest, SaveAsAsksThroughTheProgramsQuestionBox) {
    control.SetFileName(Write("SRC.BMP", kv::fixtures::BmpFile(10, 6, 4)));
    const QByteArray target = Write("DEST.TIF", std::vector<std::uint8_t>{1, 2, 3});
    int asked = 0;
    // Answering false stands for a user who declines. The save must then fail with NotReplaced,
    // having asked once. The lambda refers to locals of this test, so it must not be called after
    // the test body ends.
    control.SetOverwriteAsk([&](const QByteArray& name) {
        ++asked;
        EXPECT_EQ(name, target);
        return false;
    });
    control.SetOverwritePrompt(true);
    // Options are written as NAME = VALUE, separated by carriage returns.
    control.SetSaveOptions("COMPRESS = ON\rTIFF_COMPRESS = PACKBITS");
    EXPECT_FALSE(control.SaveAs(target));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(control.SaveError(), static_cast<int>(kv::image::ImageErrorCode::NotReplaced));
    EXPECT_TRUE(control.SaveErrorText().startsWith("ImageMan "));
    // With the prompt off the existing file is replaced and the earlier error is cleared. Reading
    // it back shows that the .TIF name chose the format and that the 16 colours were kept.
    control.SetOverwritePrompt(false);
    ASSERT_TRUE(control.SaveAs(target)) << control.SaveErrorText().toStdString();
    EXPECT_EQ(control.SaveError(), 0);
    ImageMan reader;
    reader.SetFileName(target);
    EXPECT_EQ(reader.NumColorsText(), "16");
    EXPECT_EQ(reader.Kind(), kv::image::ImageKind::Tiff);
}

TEST_F(ImageManTest, LoadsAndSavesUnderANameThatIsNotUtf8) {
    // A lone byte E9 is not valid UTF-8, so a conversion to text and back on the way to the file
    // system would change the name. The hex escape ends at the dot; a following letter from a to f
    // would be read as part of it.
    control.SetFileName(Write("caf\xE9.bmp", kv::fixtures::BmpFile(7, 5, 24)));
    ASSERT_EQ(control.Status(), ImageMan::kLoaded) << control.ErrorText().toStdString();
    EXPECT_EQ(control.FileName(), Name(dir.path() / "caf\xE9.bmp"));
    const QByteArray target = Name(dir.path() / "gr\xFC\xDF.bmp");
    ASSERT_TRUE(control.SaveAs(target)) << control.SaveErrorText().toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "gr\xFC\xDF.bmp"));
    ImageMan reader;
    reader.SetFileName(target);
    EXPECT_EQ(reader.Status(), ImageMan::kLoaded) << reader.ErrorText().toStdString();
    EXPECT_EQ(reader.PixelWidth(), 7);
    EXPECT_EQ(reader.PixelHeight(), 5);
}

TEST_F(ImageManTest, PreviewDecodeSavesTheWholePictureWithItsEdits) {
    const QByteArray path =
        Write("WIDE.JPG", kv::fixtures::JpegFile(kv::fixtures::QuadrantImage(800, 400)));
    // Must be set before the file is loaded to affect the decode. 800 x 400 is scaled by 172 /
    // 800, so 172 columns are held while PixelWidth still reports the file's 800.
    control.SetPreviewSize(QSize(172, 146));
    control.SetFileName(path);
    EXPECT_EQ(control.PixelWidth(), 800);
    EXPECT_EQ(control.ShownPixmap().Width(), 172);
    ASSERT_TRUE(control.SetRotation(90));
    control.SetJpegQuality(80);
    const QByteArray target = Name(dir.path() / "TURNED.BMP");
    // The save has to go back to the full picture and turn that, giving 400 x 800; saving the
    // shown pixels would give a small file. Pixel 390,10 of the result comes from 10,9 of the
    // source, well inside its red quadrant.
    ASSERT_TRUE(control.SaveAs(target)) << control.SaveErrorText().toStdString();
    ImageMan reader;
    reader.SetFileName(target);
    EXPECT_EQ(reader.PixelWidth(), 400);
    EXPECT_EQ(reader.PixelHeight(), 800);
    // Turned clockwise, the red top-left quadrant is now at the top right.
    const QRgb corner = ShownAt(reader, 390, 10);
    EXPECT_GT(qRed(corner), 200);
    EXPECT_LT(qGreen(corner), 60);
}

TEST_F(ImageManTest, PrintDrawsIntoTheRectangleOnThePage) {
    control.SetFileName(Write("P.BMP", kv::fixtures::BmpFile(60, 30, 24)));
    const auto pdf = dir.path() / "page.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    // Two inches by one, centred near the top of the page (twips, y up).
    control.SetPrintRect(1440, -1440, 4320, -2880);
    QPainter painter(&printer);
    EXPECT_TRUE(control.Print(painter));
    // The PDF is completed when the painter ends, so this must come before the file is examined.
    painter.end();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);

    ImageMan empty;
    QImage page(100, 100, QImage::Format_RGB32);
    // Declared after the image it paints on, so it is destroyed first; a painter must not outlive
    // its device.
    QPainter other(&page);
    EXPECT_FALSE(empty.Print(other));
}

TEST(ImageManGeometry, PrintRectanglesInTwipsBecomeDevicePixels) {
    struct Case {
        int left, top, right, bottom;
        double dpi;
        QRect want;
    };
    // There are 1440 twips to an inch and y points up, so a top of -1440 lies one inch down: 600
    // pixels at 600 dpi. Results are rounded to the nearest pixel, as 1000 twips give 416.67 and
    // so 417, and a rectangle without area keeps its position with size 0.
    const Case cases[] = {
        {0, 0, 2880, -1440, 1440, QRect(0, 0, 2880, 1440)},
        {0, 0, 2880, -1440, 300, QRect(0, 0, 600, 300)},
        {1440, -1440, 4320, -2880, 600, QRect(600, 600, 1200, 600)},
        {1000, -2000, 1000, -2000, 600, QRect(417, 833, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::image::PrintRectToDevice(c.left, c.top, c.right, c.bottom, c.dpi, c.dpi),
                  c.want);
    }
}

TEST(ImageManGeometry, DisplayRectFollowsScaleModeZoomAndScroll) {
    struct Case {
        QSize picture, view;
        int mode, zoom;
        QPoint scroll;
        QRect want;
    };
    // Mode 0 uses zoom and scroll, with the scroll in view pixels; at 33 percent a height of 16.5
    // becomes 16. Mode 1 fits the picture and centres it: 344 x 100 becomes 172 x 50, and (146 -
    // 50) / 2 = 48 is its top. Mode 2 fills the view whatever the proportions. Modes 1 and 2
    // ignore the scroll, and an empty picture gives a null rectangle.
    const Case cases[] = {
        {{100, 50}, {300, 300}, 0, 100, {0, 0}, QRect(0, 0, 100, 50)},
        {{100, 50}, {300, 300}, 0, 200, {30, 10}, QRect(-30, -10, 200, 100)},
        {{100, 50}, {300, 300}, 0, 33, {0, 0}, QRect(0, 0, 33, 16)},
        {{344, 100}, {172, 146}, 1, 100, {0, 0}, QRect(0, 48, 172, 50)},
        {{100, 300}, {300, 300}, 1, 100, {5, 5}, QRect(100, 0, 100, 300)},
        {{100, 50}, {640, 480}, 2, 400, {9, 9}, QRect(0, 0, 640, 480)},
        {{0, 0}, {640, 480}, 1, 100, {0, 0}, QRect()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kv::image::ImageDisplayRect(c.picture, c.view, c.mode, c.zoom, c.scroll), c.want);
    }
}

TEST_F(ImageManTest, TheWidgetDrawsThePictureAsItsViewSays) {
    control.SetFileName(Write("D.BMP", kv::fixtures::BmpFile(20, 10, 24)));
    control.resize(40, 20);
    control.show();
    control.SetScaleMode(0);
    // At 200 percent the 20 x 10 picture just fills the 40 x 20 view, so view pixel 3,5 shows
    // picture pixel 1,2 and 11,7 maps back to 5,3.
    control.SetZoom(200);
    QImage shot = control.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000u, Fixture(0, 0));
    EXPECT_EQ(shot.pixel(3, 5) | 0xFF000000u, Fixture(1, 2));
    EXPECT_EQ(control.ViewToPicture(QPoint(11, 7)), QPoint(5, 3));

    control.resize(20, 10);
    // The control's scroll position counts picture pixels: at 200 percent 5,2 still brings picture
    // pixel 5,2 to the corner. ImageDisplayRect takes its scroll in view pixels instead, so the
    // two must not be mixed.
    control.SetScrollPosition(QPoint(5, 2));
    EXPECT_EQ(control.ScrollPosition(), QPoint(5, 2));
    shot = control.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0) | 0xFF000000u, Fixture(5, 2));
    EXPECT_EQ(control.ViewToPicture(QPoint(0, 0)), QPoint(5, 2));

    control.SetScrollBars(true);
    EXPECT_EQ(control.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    control.SetScrollBars(false);
    EXPECT_EQ(control.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    control.SetScrollPosition(QPoint(0, 0));
    control.SetScaleMode(2);
    control.resize(10, 5);
    shot = control.grab().toImage();
    EXPECT_EQ(control.DisplayRect(), QRect(0, 0, 10, 5));
    // Shrunk to half: each drawn pixel is the mean of a 2 x 2 block.
    const QRgb drawn = shot.pixel(4, 2);
    const QRgb block = Fixture(9, 5);
    EXPECT_NEAR(qRed(drawn), qRed(block), 12);
    EXPECT_NEAR(qGreen(drawn), qGreen(block), 12);
    // After the half turn the view's corner shows columns 18 and 19 and rows 8 and 9 of the file.
    // ViewToPicture answers in the turned picture, so 5,2 doubles to 10,4.
    control.SetRotation(180);
    shot = control.grab().toImage();
    EXPECT_NEAR(qGreen(shot.pixel(0, 0)), qGreen(Fixture(18, 8)), 12);
    EXPECT_EQ(control.ViewToPicture(QPoint(5, 2)), QPoint(10, 4));
}

} // namespace
