/*
 * Checks the arithmetic behind image printing as plain functions, without a dialog or a printer.
 * Text typed as a percentage is accepted or refused, inches are turned into label text, and a
 * missing resolution gets a default. Picture sizes in pixels become printed sizes in twips, 1440
 * to the inch, for each way of scaling, and such a size is then centred on the page.
 */
#include "imaging/PrintGeometry.h"

#include <gtest/gtest.h>

namespace kv::imaging {
namespace {

struct PercentCase {
    const char* name;
    const char* text;
    std::optional<double> value;
};

class Percentage : public ::testing::TestWithParam<PercentCase> {};

TEST_P(Percentage, IsANumberAboveZero) {
    const PercentCase& c = GetParam();
    // Both sides are optionals, so a refused text must give no value at all; a result of 0.0 for
    // "0" would fail.
    EXPECT_EQ(CheckPercentage(QString::fromUtf8(c.text)), c.value);
}

// There is no ceiling at 100: 400 is accepted and enlarges the picture. Text with a digit in it is
// still refused when anything else spoils the number, as in "5]" or "1.2.3".
INSTANTIATE_TEST_SUITE_P(Cases, Percentage,
                         ::testing::Values(PercentCase{"Zero", "0", std::nullopt},
                                           PercentCase{"Negative", "-5", std::nullopt},
                                           PercentCase{"InnerSpace", "1 0", std::nullopt},
                                           PercentCase{"ClosingBracket", "5]", std::nullopt},
                                           PercentCase{"OpeningBracket", "[5", std::nullopt},
                                           PercentCase{"Letters", "abc", std::nullopt},
                                           PercentCase{"Question", "5?", std::nullopt},
                                           PercentCase{"Semicolon", "5;", std::nullopt},
                                           PercentCase{"Empty", "", std::nullopt},
                                           PercentCase{"TwoPoints", "1.2.3", std::nullopt},
                                           PercentCase{"Fifty", "50", 50.0},
                                           PercentCase{"Fraction", "12.5", 12.5},
                                           PercentCase{"Large", "400", 400.0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InchCase {
    const char* name;
    double inches;
    const char* text;
};

class Inches : public ::testing::TestWithParam<InchCase> {};

TEST_P(Inches, ShowTwoDecimalsAndTheInchSign) {
    EXPECT_EQ(InchesText(GetParam().inches), QString::fromUtf8(GetParam().text));
}

// Two decimals are always shown, and a zero before the point is dropped, so 0.5 gives .50 and
// 8.2666 rounds to 8.27.
INSTANTIATE_TEST_SUITE_P(Cases, Inches,
                         ::testing::Values(InchCase{"Two", 2.0, "2.00\""},
                                           InchCase{"One", 1.0, "1.00\""},
                                           InchCase{"Half", 0.5, ".50\""},
                                           InchCase{"Zero", 0.0, ".00\""},
                                           InchCase{"Rounded", 8.2666, "8.27\""},
                                           InchCase{"Hundred", 123.4, "123.40\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero and negative values count as no resolution, which also keeps a zero from being divided by
// later.
TEST(PrintDpi, NoneReportedIs300) {
    EXPECT_EQ(PrintDpi(0), 300);
    EXPECT_EQ(PrintDpi(-1), 300);
    EXPECT_EQ(PrintDpi(96), 96);
}

// Letter paper less margins: 7.5 × 10 inches.
const QSize kPortrait(7 * 1440 + 720, 10 * 1440);

TEST(PrintedSize, DontScaleIsTheNaturalSizeInTwips) {
    // 600 / 300 is 2 inches, or 2880 twips, and 300 / 300 is 1 inch, or 1440.
    EXPECT_EQ(PrintedSizeTwips({600, 300}, 300, kPortrait, PrintScale::DontScale, 100),
              QSize(2880, 1440));
}

TEST(PrintedSize, FitOfALandscapePictureOnAPortraitPageIsLimitedByTheWidth) {
    const QSize printed = PrintedSizeTwips({600, 300}, 300, kPortrait, PrintScale::FitToPage, 100);
    // The page is 10800 x 14400 twips. Filling the width gives a height of 5400, which fits;
    // filling the height would need a width of 28800.
    EXPECT_EQ(printed.width(), kPortrait.width());
    EXPECT_EQ(printed.height(), kPortrait.width() / 2);
    EXPECT_LT(printed.height(), kPortrait.height());
}

TEST(PrintedSize, FitOfATallPictureIsLimitedByTheHeight) {
    // Filling the height of 14400 gives a width of 1440. The percentage is 0 here because fitting
    // must ignore it.
    const QSize printed = PrintedSizeTwips({100, 1000}, 100, kPortrait, PrintScale::FitToPage, 0);
    EXPECT_EQ(printed.height(), kPortrait.height());
    EXPECT_EQ(printed.width(), kPortrait.height() / 10);
}

TEST(PrintedSize, FiftyPercentHalvesBothSides) {
    EXPECT_EQ(PrintedSizeTwips({600, 300}, 300, kPortrait, PrintScale::Scale, 50),
              QSize(1440, 720));
}

TEST(PrintedSize, FitOfAPictureOfNoSizeIsNothing) {
    // A picture without width or height has no ratio to keep, so the result must be an empty size.
    EXPECT_TRUE(PrintedSizeTwips({0, 0}, 300, kPortrait, PrintScale::FitToPage, 100).isEmpty());
}

TEST(PrintRectangle, IsCentredWithTheYAxisUp) {
    const PrintRect rect = CentredPrintRect({2880, 1440}, {10000, 14400});
    // The page centre is at 5000, -7200, as y falls from 0 at the top edge. Half the size to each
    // side gives left 3560, top -6480, right 6440 and bottom -7920.
    EXPECT_EQ(rect, (PrintRect{5000 - 1440, -7200 + 720, 5000 + 1440, -7200 - 720}));
    EXPECT_GT(rect.top, rect.bottom);
}

} // namespace
} // namespace kv::imaging
