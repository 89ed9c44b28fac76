/*
 * Checks that a QImage view of a Pixmap reads the pixmap's own memory and paints just like a
 * QImage made by QImageFromPixmap. Picture builds the same pixmap each time for a given ViewCase,
 * and Painted draws an image on a fresh surface so that two results can be compared whole. The
 * parameterized test runs this for direct and indexed depths.
 */
#include "platform/image/QtPixmaps.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <string>

using namespace kv::image;

namespace {

struct ViewCase {
    const char* name;
    int width;
    int height;
    int bits;
    // Palette entries for indexed depths (fewer than the depth allows, so some show black).
    int paletteSize;
};

Pixmap Picture(const ViewCase& c) {
    std::vector<Rgb> palette;
    for (int i = 0; i < c.paletteSize; ++i) {
        // The casts wrap modulo 256, which spreads the colours: entry 7 has red 259, stored as 3.
        palette.push_back(Rgb{static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                              static_cast<std::uint8_t>(255 - i * 5)});
    }
    Pixmap pixmap = *Pixmap::Create(c.width, c.height, c.bits, palette);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (pixmap.IsIndexed()) {
                // The index may pass the end of the palette: in the 4-bit case x = 4, y = 0 gives
                // 12, while the 12 entries end at 11.
                pixmap.SetIndex(x, y, static_cast<std::uint8_t>(x * 3 + y));
            } else {
                pixmap.SetColour(x, y,
                                 Rgb{static_cast<std::uint8_t>(x * 19),
                                     static_cast<std::uint8_t>(y * 23),
                                     static_cast<std::uint8_t>((x + y) * 7)});
            }
        }
    }
    return pixmap;
}

// What a widget's paint of `image` into `target` leaves on an RGB32 surface.
QImage Painted(const QImage& image, QRect target, QSize surface) {
    QImage out(surface, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the area outside the target could
    // differ between two paints.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(target, image);
    return out;
}

class PixmapViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PixmapViewTest, SharesTheRowsAndPaintsTheSamePixelsAsTheCopy) {
    const Pixmap pixmap = Picture(GetParam());
    const QImage view = QImageViewOfPixmap(pixmap);
    ASSERT_EQ(view.size(), QSize(pixmap.Width(), pixmap.Height()));
    // Equal addresses show that the rows are shared; equal pixels alone would also hold for a
    // copy.
    EXPECT_EQ(view.constBits(), pixmap.Row(0).data());
    EXPECT_EQ(static_cast<std::size_t>(view.bytesPerLine()), pixmap.Stride());

    const QImage copy = QImageFromPixmap(pixmap);
    // Larger than the biggest target, so paint that runs over its edge shows up too: 13x7 gives a
    // 44x25 surface for a 39x21 target.
    const QSize surface(pixmap.Width() * 3 + 5, pixmap.Height() * 3 + 4);
    // At 1:1, enlarged three times, and scrolled so that the picture starts outside the view.
    const QRect targets[] = {
        QRect(QPoint(2, 1), QSize(pixmap.Width(), pixmap.Height())),
        QRect(QPoint(0, 0), QSize(pixmap.Width() * 3, pixmap.Height() * 3)),
        QRect(QPoint(-4, -3), QSize(pixmap.Width() * 2, pixmap.Height() * 2)),
    };
    for (const QRect& target : targets) {
        EXPECT_EQ(Painted(view, target, surface), Painted(copy, target, surface))
            << "drawn at " << target.x() << "," << target.y() << " " << target.width() << "x"
            << target.height();
    }
    // Painting never wrote into the picture, and the view still reads the picture's own rows.
    EXPECT_EQ(pixmap, Picture(GetParam()));
    EXPECT_EQ(view.constBits(), pixmap.Row(0).data());
}

// Apart from Direct16, no width fills whole 32-bit words: 13 pixels of 24 bits take 39 bytes, and
// 7 of 1 bit leave part of a byte unused. The names become part of the test names, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Depths, PixmapViewTest,
    ::testing::Values(ViewCase{"Direct24", 13, 7, 24, 0}, ViewCase{"Direct16", 6, 5, 16, 0},
                      ViewCase{"Indexed8", 11, 6, 8, 200}, ViewCase{"Indexed4", 5, 9, 4, 12},
                      ViewCase{"Indexed1", 7, 3, 1, 2}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(PixmapView, AnEmptyPictureHasNoView) {
    EXPECT_TRUE(QImageViewOfPixmap(Pixmap()).isNull());
}

} // namespace
