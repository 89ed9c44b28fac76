// The backdrop's picture as it is drawn: the pixels of a small cover with a picture of four
// coloured quarters, centred, tiled and stretched.
#include "play/windows/frmCover.h"
#include "support/TestDir.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kv::play {
namespace {

const QColor kTopLeft(Qt::red);
const QColor kTopRight(Qt::green);
const QColor kBottomLeft(Qt::blue);
const QColor kBottomRight(Qt::white);
const QColor kBlack(Qt::black);

// 100 × 100 in four quarters of 50 × 50.
QImage Quarters() {
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 50, 50, kTopLeft);
    painter.fillRect(50, 0, 50, 50, kTopRight);
    painter.fillRect(0, 50, 50, 50, kBottomLeft);
    painter.fillRect(50, 50, 50, 50, kBottomRight);
    return image;
}

struct CoverCase {
    const char* name;
    const char* file; // "" for no picture at all
    bool empty;       // a file of no bytes
    int mode;
    std::vector<std::pair<QPoint, QColor>> pixels;
};

void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class CoverPicture : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverPicture, DrawsThePicturesPixelsWhereTheModeSays) {
    const CoverCase& c = GetParam();
    test::TestDir dir;
    QByteArray path;
    if (c.file[0] != '\0') {
        path = QByteArray::fromStdString((dir.path() / c.file).string());
        if (c.empty) {
            dir.Write(c.file, std::string());
        } else {
            ASSERT_TRUE(Quarters().save(QString::fromUtf8(path), "BMP"));
        }
    }
    // A cover of 250 × 150 (not shown: drawn into a picture).
    frmCover cover;
    cover.setWindowState(Qt::WindowNoState);
    cover.resize(250, 150);
    ASSERT_EQ(cover.size(), QSize(250, 150));
    cover.DrawCoverPicture(path, c.mode);
    const QImage drawn = cover.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(250, 150));
    for (const auto& [at, colour] : c.pixels) {
        EXPECT_EQ(drawn.pixelColor(at), colour) << at.x() << ", " << at.y();
    }
}

// Centred: the picture at (75, 25). Tiled: columns at 0, 100, 200 and rows at 0, 100, the
// last ones cut by the cover's edge. Stretched: each quarter fills a quarter of the cover.
INSTANTIATE_TEST_SUITE_P(
    Modes, CoverPicture,
    ::testing::Values(
        CoverCase{"Centred",
                  "BACK.BMP",
                  false,
                  0,
                  {{{80, 30}, kTopLeft},
                   {{170, 30}, kTopRight},
                   {{80, 120}, kBottomLeft},
                   {{170, 120}, kBottomRight},
                   {{70, 30}, kBlack},
                   {{180, 120}, kBlack},
                   {{120, 20}, kBlack},
                   {{120, 130}, kBlack}}},
        CoverCase{"Tiled",
                  "BACK.BMP",
                  false,
                  1,
                  {{{10, 10}, kTopLeft},
                   {{90, 90}, kBottomRight},
                   {{110, 10}, kTopLeft},
                   {{180, 60}, kBottomRight},
                   {{240, 20}, kTopLeft},
                   {{249, 149}, kTopLeft},
                   {{160, 140}, kTopRight},
                   {{20, 140}, kTopLeft},
                   {{40, 60}, kBottomLeft}}},
        CoverCase{"Stretched",
                  "BACK.BMP",
                  false,
                  2,
                  {{{62, 37}, kTopLeft},
                   {{187, 37}, kTopRight},
                   {{62, 112}, kBottomLeft},
                   {{187, 112}, kBottomRight},
                   {{2, 2}, kTopLeft},
                   {{247, 147}, kBottomRight}}},
        // An icon's name is never stretched, whatever the file holds.
        CoverCase{
            "StretchedIcon", "BACK.ICO", false, 2, {{{62, 37}, kBlack}, {{187, 112}, kBlack}}},
        CoverCase{
            "CentredOfNoBytes", "NONE.BMP", true, 0, {{{125, 75}, kBlack}, {{80, 30}, kBlack}}},
        CoverCase{
            "TiledOfNoBytes", "NONE.BMP", true, 1, {{{10, 10}, kBlack}, {{110, 110}, kBlack}}},
        CoverCase{"StretchedOfNoBytes", "NONE.BMP", true, 2, {{{62, 37}, kBlack}}},
        CoverCase{"NoPicture", "", false, 1, {{{10, 10}, kBlack}, {{125, 75}, kBlack}}}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kv::play
