/*
 * Checks the palette window against small bitmaps made on the spot: the 16 by 16 grid of swatches,
 * the text listing beside it, the clipboard copy and the handling of keys. The fixture loads a
 * bitmap into an image object and hands the window a function returning that object, so loading
 * has to come before the window is shown. Colours are then read back from the pixels of the drawn
 * grid and compared with the fixture's own palette. The layout of a listing line is also checked
 * by itself, without a window.
 */
#include "fixtures/ImageFixtures.h"
#include "imaging/Palette.h"
#include "platform/image/ImageMan.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::imaging {
namespace {

namespace fx = kv::fixtures;

class PaletteWindow : public ::testing::Test {
protected:
    void Load(const std::vector<std::uint8_t>& bytes) {
        image.SetFileName(QByteArray::fromStdString(dir.Write("p.bmp", bytes).string()));
        ASSERT_EQ(image.Status(), image::ImageMan::kLoaded);
        // The window gets a pointer into this fixture. The image is declared before the palette,
        // so it outlives the window that asks for it.
        palette.source = [this] { return &image; };
    }

    // Entries run left to right, sixteen to a row: entry 17 is row 1, column 1, and entry 255 is
    // row 15, column 15. The sample lies 3 pixels inside the swatch to stay off its edge, and the
    // mask drops alpha so that black compares equal to 0.
    QRgb Swatch(int entry) {
        const QImage grid = palette.Picture1->pixmap().toImage();
        const int row = entry / 16;
        const int column = entry % 16;
        return grid.pixel(kGridMargin + column * kSwatch + 3, kGridMargin + row * kSwatch + 3) &
               0xFFFFFF;
    }

    test::TestDir dir;
    image::ImageMan image;
    Palette palette;
};

TEST_F(PaletteWindow, ATrueColourPictureShowsPaletteOver256AndABlackGrid) {
    Load(fx::BmpFile(20, 20, 24));
    palette.ShowPaletteWindow();
    EXPECT_EQ(palette.windowTitle(), "Palette");
    EXPECT_TRUE(palette.lblOverflow->isVisible());
    EXPECT_EQ(palette.lblOverflow->text(), "Palette > 256");
    // The first, the last and two entries between them stand for the grid, which must stay black
    // when the picture has no palette to show.
    for (int entry : {0, 1, 100, 255}) {
        EXPECT_EQ(Swatch(entry), 0u) << entry;
    }
}

TEST_F(PaletteWindow, ASixteenColourPictureFillsTheFirstSixteenEntries) {
    Load(fx::BmpFile(20, 20, 4));
    palette.ShowPaletteWindow();
    EXPECT_FALSE(palette.lblOverflow->isVisible());
    const std::vector<fx::FixtureRgb> colours = fx::FixturePalette(16);
    for (int entry = 0; entry < 16; ++entry) {
        const fx::FixtureRgb& c = colours[static_cast<std::size_t>(entry)];
        EXPECT_EQ(Swatch(entry), qRgb(c.r, c.g, c.b) & 0xFFFFFF) << entry;
    }
    // Entry 16 is the first one past a 4-bit palette. From there on the swatches must be black.
    for (int entry : {16, 17, 128, 255}) {
        EXPECT_EQ(Swatch(entry), 0u) << entry;
    }
}

TEST_F(PaletteWindow, ExpandShowsTheListingAndExpandingTwiceReturns) {
    Load(fx::BmpFile(20, 20, 4));
    palette.ShowPaletteWindow();
    const int collapsed = palette.width();
    EXPECT_EQ(collapsed, Palette::kCollapsedWidth);
    EXPECT_FALSE(palette.Text1->isVisible());
    palette.mnuExpand->trigger();
    EXPECT_EQ(palette.width(), Palette::kExpandedWidth);
    EXPECT_EQ(palette.mnuExpand->text(), "Close");
    EXPECT_TRUE(palette.Text1->isVisible());
    // Empty pieces are dropped so that a line break at the end does not count as a line. The
    // listing has 256 lines even though this picture has 16 colours.
    const QStringList lines = palette.Text1->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 256);
    const fx::FixtureRgb first = fx::FixturePalette(16)[1];
    EXPECT_EQ(lines[1], PaletteListingLine(1, qRgb(first.r, first.g, first.b)));
    // An entry beyond the picture's palette is still listed, with its number and three zeros.
    EXPECT_EQ(lines[255], "255     0    0     0");
    palette.mnuExpand->trigger();
    EXPECT_EQ(palette.width(), collapsed);
    EXPECT_EQ(palette.mnuExpand->text(), "Expand");
    EXPECT_FALSE(palette.Text1->isVisible());
}

// The columns are 3, 6, 5 and 6 characters wide, 20 in all. The last column is covered by the
// length check: a line as long as the heading ends where the heading ends.
TEST(PaletteListing, LinesUpUnderTheHeading) {
    const QString heading = QString::fromLatin1(kListingHeading);
    const QString line = PaletteListingLine(7, qRgb(255, 128, 3));
    EXPECT_EQ(line, "  7   255  128     3");
    // Each number ends where its column's name ends.
    EXPECT_EQ(line.indexOf("255") + 2, heading.indexOf("Red") + 2);
    EXPECT_EQ(line.indexOf("128") + 2, heading.indexOf("Grn") + 2);
    EXPECT_EQ(line.size(), heading.size());
}

TEST_F(PaletteWindow, OpensWhereItWasLastClosed) {
    Load(fx::BmpFile(20, 20, 8));
    palette.ShowPaletteWindow();
    // The window is moved away from where it first opened, so a window that merely opens at its
    // default place again would fail.
    palette.move(palette.pos() + QPoint(37, 23));
    const QPoint moved = palette.pos();
    QTest::keyClick(&palette, Qt::Key_Escape);
    EXPECT_FALSE(palette.isVisible());
    palette.ShowPaletteWindow();
    EXPECT_EQ(palette.pos(), moved);
}

TEST_F(PaletteWindow, KeysOtherThanEscGoToTheMainWindowAndTheListingTakesNoTyping) {
    Load(fx::BmpFile(20, 20, 8));
    std::vector<int> forwarded;
    palette.forwardKeys = [&forwarded](int key, Qt::KeyboardModifiers) {
        forwarded.push_back(key);
    };
    palette.ShowPaletteWindow();
    QTest::keyClick(&palette, Qt::Key_Down);
    EXPECT_EQ(forwarded, std::vector<int>{Qt::Key_Down});
    palette.mnuExpand->trigger();
    const QString listing = palette.Text1->toPlainText();
    // Typing must leave the listing unchanged, but selecting and copying must still work, so the
    // text is read-only rather than disabled.
    QTest::keyClicks(palette.Text1, "abc");
    EXPECT_EQ(palette.Text1->toPlainText(), listing);
    palette.Text1->selectAll();
    QTest::keyClick(palette.Text1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), listing);
}

TEST_F(PaletteWindow, ClipboardHoldsTheGrid) {
    Load(fx::BmpFile(20, 20, 4));
    palette.ShowPaletteWindow();
    palette.mnuClip->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(kGridSide, kGridSide));
    // This is the same point that Swatch samples for entry 0, so the copy is compared with the
    // grid on screen.
    EXPECT_EQ(copied.pixel(kGridMargin + 3, kGridMargin + 3) & 0xFFFFFF, Swatch(0));
}

} // namespace
} // namespace kv::imaging
