/*
 * Checks that the picture strips are cut into the right cells, whichever way a strip is read. A
 * table names each strip with its cell size and count, and the parameterized tests take every row
 * through a direct load, a load on first use and a load after drawing ahead. Strips loaded once
 * for the suite are the reference that the other two ways must match pixel for pixel. The
 * remaining tests cover files that are missing and cell sizes that do not fit.
 */
#include "play/windows/PictureClip.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kv::play {
namespace {

// `strip` is a pointer to member, so one row can pick the same strip out of different
// PictureStrips objects. `name` is also the stem of the strip's .svg file, so it cannot be changed
// freely.
struct StripCase {
    const char* name;
    PictureClip PictureStrips::*strip;
    QSize cellSize;
    int cells;             // the strip's cells, 0 to cells - 1
    std::vector<int> used; // the cells the program shows
};

void PrintTo(const StripCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureStrip : public ::testing::TestWithParam<StripCase> {
protected:
    // Runs once for the suite, so the strips are shared by its tests and must not be changed by
    // them. The result is kept in loaded_, which each test asserts first.
    static void SetUpTestSuite() { loaded_ = strips_.Load(QStringLiteral(KV_PICTURES_DIR)); }
    static inline PictureStrips strips_;
    static inline bool loaded_ = false;
};

// A cell that is one flat colour shows no picture.
bool HasAPicture(const QImage& cell) {
    std::set<QRgb> colours;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            colours.insert(cell.pixel(x, y));
        }
    }
    // Three different colours are the least that passes; a cell with a ground and a single second
    // colour still counts as having no picture.
    return colours.size() > 2;
}

TEST_P(PictureStrip, EveryCellIsAPictureUnlikeItsNeighbours) {
    ASSERT_TRUE(loaded_);
    const PictureClip& clip = strips_.*GetParam().strip;
    EXPECT_EQ(clip.CellSize(), GetParam().cellSize);
    ASSERT_EQ(clip.CellCount(), GetParam().cells);
    for (int cell = 0; cell < clip.CellCount(); ++cell) {
        const QImage image = clip.CellImage(cell);
        ASSERT_FALSE(image.isNull()) << cell;
        EXPECT_EQ(image.size(), GetParam().cellSize) << cell;
        EXPECT_TRUE(HasAPicture(image)) << cell;
        // Only direct neighbours are compared, so cell 0 has nothing to compare with and two cells
        // further apart may be equal.
        if (cell > 0) {
            EXPECT_NE(image, clip.CellImage(cell - 1)) << cell;
        }
    }
    // Checks Cell, where the loop above checked CellImage. The list may have gaps: RC_CC has cells
    // 0 to 20, but 6 is not in its list.
    for (int used : GetParam().used) {
        EXPECT_FALSE(clip.Cell(used).isNull()) << used;
    }
    // The valid range is 0 to CellCount() - 1. An index just outside either end gives a null
    // image, not a neighbouring cell.
    EXPECT_TRUE(clip.CellImage(-1).isNull());
    EXPECT_TRUE(clip.CellImage(clip.CellCount()).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Strips, PictureStrip,
    ::testing::Values(StripCase{"RC_CC", &PictureStrips::RC_CC, {24, 22}, 21, {0,  1,  2,  3,  4,
                                                                               5,  7,  8,  9,  10,
                                                                               11, 12, 13, 14, 15,
                                                                               16, 17, 18, 19, 20}},
                      StripCase{"PicClip2", &PictureStrips::PicClip2, {80, 60}, 3, {0, 1, 2}},
                      StripCase{"PicClip3", &PictureStrips::PicClip3, {24, 22}, 6, {0, 1, 5}},
                      StripCase{"PicClip7", &PictureStrips::PicClip7, {24, 22}, 5, {0, 1, 2, 3, 4}},
                      StripCase{"rcBB", &PictureStrips::rcBB, {28, 26}, 36, {29, 30, 33, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureStripTransport, PlayAndPauseDifferInEveryState) {
    PictureStrips strips;
    ASSERT_TRUE(strips.Load(QStringLiteral(KV_PICTURES_DIR)));
    // Enabled play and pause, pressed play and pressed pause, greyed play and enabled play.
    EXPECT_NE(strips.RC_CC.CellImage(7), strips.RC_CC.CellImage(13));
    // A pressed picture lies seven cells after its enabled one: play 7 gives 14 and pause 13 gives
    // 20.
    EXPECT_NE(strips.RC_CC.CellImage(14), strips.RC_CC.CellImage(20));
    EXPECT_NE(strips.RC_CC.CellImage(0), strips.RC_CC.CellImage(7));
    EXPECT_NE(strips.RC_CC.CellImage(7), strips.RC_CC.CellImage(14));
}

TEST(PictureStripLoading, AMissingFileLeavesAnEmptyStrip) {
    PictureClip clip;
    EXPECT_FALSE(clip.Load(QStringLiteral("/nonexistent/strip.svg"), {24, 22}));
    EXPECT_EQ(clip.CellCount(), 0);
    EXPECT_TRUE(clip.CellImage(0).isNull());
    PictureStrips strips;
    EXPECT_FALSE(strips.Load(QStringLiteral("/nonexistent")));
}

// Size and count must already be right before the first cell is asked for, and the cells must
// equal those of the strips loaded at once.
TEST_P(PictureStrip, ReadOnFirstUseGivesTheSameCells) {
    ASSERT_TRUE(loaded_);
    PictureStrips later;
    ASSERT_TRUE(later.LoadOnFirstUse(QStringLiteral(KV_PICTURES_DIR)));
    const PictureClip& clip = later.*GetParam().strip;
    const PictureClip& loaded = strips_.*GetParam().strip;
    EXPECT_EQ(clip.CellSize(), GetParam().cellSize);
    ASSERT_EQ(clip.CellCount(), GetParam().cells);
    // Cells asked for out of order come from the one drawing.
    for (int cell = clip.CellCount() - 1; cell >= 0; --cell) {
        EXPECT_EQ(clip.CellImage(cell), loaded.CellImage(cell)) << cell;
    }
}

TEST_P(PictureStrip, AStripDrawnAheadGivesTheSameCells) {
    ASSERT_TRUE(loaded_);
    const StripCase& file = GetParam();
    // The literals are joined at compile time, so KV_PICTURES_DIR has to be a string literal.
    const QString path = QStringLiteral(KV_PICTURES_DIR "/") + QLatin1String(file.name) + ".svg";
    // Must come before Load and use the same path, since the path is all that links the two calls.
    // The cell size is given only to Load.
    shell::DrawStripAhead(path);
    PictureClip ahead;
    ASSERT_TRUE(ahead.Load(path, file.cellSize));
    const PictureClip& loaded = strips_.*file.strip;
    ASSERT_EQ(ahead.CellCount(), file.cells);
    for (int cell = 0; cell < ahead.CellCount(); ++cell) {
        EXPECT_EQ(ahead.CellImage(cell), loaded.CellImage(cell)) << cell;
    }
}

// Drawing ahead returns nothing, so a failure shows only in the later Load: once for a file that
// does not exist, once for a real strip with the wrong cell height.
TEST(PictureStripLoading, AStripDrawnAheadStillFailsWhereALoadFails) {
    shell::DrawStripAhead(QStringLiteral("/nonexistent/strip.svg"));
    PictureClip missing;
    EXPECT_FALSE(missing.Load(QStringLiteral("/nonexistent/strip.svg"), {24, 22}));
    EXPECT_EQ(missing.CellCount(), 0);
    shell::DrawStripAhead(QStringLiteral(KV_PICTURES_DIR "/RC_CC.svg"));
    PictureClip misfit;
    EXPECT_FALSE(misfit.Load(QStringLiteral(KV_PICTURES_DIR "/RC_CC.svg"), {24, 30}));
    EXPECT_EQ(misfit.CellCount(), 0);
}

TEST(PictureStripLoading, ReadOnFirstUseFailsForAMissingFileAndLeavesABadOneEmpty) {
    PictureClip missing;
    EXPECT_FALSE(missing.LoadOnFirstUse(QStringLiteral("/nonexistent/strip.svg"), {24, 22}));
    EXPECT_EQ(missing.CellCount(), 0);
    PictureStrips strips;
    EXPECT_FALSE(strips.LoadOnFirstUse(QStringLiteral("/nonexistent")));
    PictureClip misfit;
    // The misfit is not reported here: the call returns true because the file exists. It shows
    // only afterwards, as a count of 0 and null images, so true does not promise any cells.
    EXPECT_TRUE(misfit.LoadOnFirstUse(QStringLiteral(KV_PICTURES_DIR "/RC_CC.svg"), {24, 30}));
    EXPECT_EQ(misfit.CellCount(), 0);
    EXPECT_TRUE(misfit.CellImage(0).isNull());
}

TEST(PictureStripLoading, ACellSizeThatDoesNotFitTheStripFails) {
    PictureClip clip;
    // RC_CC has cells 22 high, so 30 does not fit. A direct Load reports this at once and leaves
    // no cells behind.
    EXPECT_FALSE(clip.Load(QStringLiteral(KV_PICTURES_DIR "/RC_CC.svg"), {24, 30}));
    EXPECT_EQ(clip.CellCount(), 0);
}

} // namespace
} // namespace kv::play
