/*
 * Checks how numbers become text under placeholder patterns and how digit text becomes a number. A
 * shared table drives the formatter through its double argument and, for whole values, a second
 * time through an integer argument; both must give the same text. Further checks cover what the
 * table cannot: integers beyond the precision of a double, extreme magnitudes, non-finite values
 * and a sweep of halfway decimals. Parsing is checked for its verdict as well as for leaving the
 * output untouched on failure.
 */
#include "common/NumberFormat.h"

#include "QStringPrinting.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using kv::common::FormatPattern;
using kv::common::TryParseNumber;

// Plain pointers to literals keep the struct usable in a constexpr table; the QString objects are
// made from them while the test runs.
struct PatternCase {
    double value;
    const char16_t* pattern;
    const char16_t* expected;
};

// Every pattern the program writes numbers with, at zero, in the middle, at rounding
// edges and with grouping.
constexpr PatternCase kPatternCases[] = {
    // Byte counts and other grouped whole numbers.
    {0, u"###,###,###,##0", u"0"},
    {999, u"###,###,###,##0", u"999"},
    {1000, u"###,###,###,##0", u"1,000"},
    {1234567, u"###,###,###,##0", u"1,234,567"},
    {123456789012, u"###,###,###,##0", u"123,456,789,012"},
    {1e15, u"###,###,###,##0", u"1,000,000,000,000,000"},
    {1234.5, u"###,###,###,##0", u"1,235"},
    {0.4, u"###,###,###,##0", u"0"},
    {0, u"###,###,###,###", u""},
    {123456789012, u"###,###,###,###", u"123,456,789,012"},
    {0, u"###,###,###", u""},
    {0.4, u"###,###,###", u""},
    {976.5625, u"###,###,###", u"977"},
    {123456789, u"###,###,###", u"123,456,789"},
    {0, u"###,###", u""},
    {0.49, u"###,###", u""},
    {0.5, u"###,###", u"1"},
    {0.999, u"###,###", u"1"},
    {1000000, u"###,###", u"1,000,000"},
    {0, u"##,###", u""},
    {640, u"##,###", u"640"},
    {1024, u"##,###", u"1,024"},
    {12345678, u"##,###,###", u"12,345,678"},
    {0, u"#,###,##0", u"0"},
    {1234, u"#,###,##0", u"1,234"},
    {0, u"###,##0", u"0"},
    {2500, u"###,##0", u"2,500"},
    {0, u"#", u""},
    {5, u"#", u"5"},
    {9.5, u"#", u"10"},
    {123, u"#", u"123"},
    // Settings digit fields.
    {0, u"#0", u"0"},
    {7, u"#0", u"7"},
    {123, u"#0", u"123"},
    {0, u"00", u"00"},
    {5, u"00", u"05"},
    {123, u"00", u"123"},
    {0, u"000", u"000"},
    {7, u"000", u"007"},
    {500, u"000", u"500"},
    {1500, u"000", u"1500"},
    {0, u"##0", u"0"},
    {42, u"##0", u"42"},
    {0, u"####0", u"0"},
    {12345, u"####0", u"12345"},
    {0, u"00000", u"00000"},
    {42, u"00000", u"00042"},
    {123456, u"00000", u"123456"},
    // Fixed decimals: rounding half away from zero on the number as written.
    {0, u"##0.00", u"0.00"},
    {0.125, u"##0.00", u"0.13"},
    {2.675, u"##0.00", u"2.68"},
    {1.005, u"##0.00", u"1.01"},
    {0.004, u"##0.00", u"0.00"},
    {9.995, u"##0.00", u"10.00"},
    {999.995, u"##0.00", u"1000.00"},
    {1234.5, u"##0.00", u"1234.50"},
    {1.0 / 3.0, u"##0.00", u"0.33"},
    {0, u"###.00", u".00"},
    {0.5, u"###.00", u".50"},
    {0.994, u"###.00", u".99"},
    {0.995, u"###.00", u"1.00"},
    {2, u"###.00", u"2.00"},
    {1234.567, u"###.00", u"1234.57"},
    {1234.5, u"###,##0.00", u"1,234.50"},
    // Optional decimals: "#" places after the last "0" drop their zeros, the point stays.
    {1.5, u"##0.##", u"1.5"},
    {2, u"##0.##", u"2."},
    {0, u"##0.##", u"0."},
    {1.255, u"##0.##", u"1.26"},
    {2, u"###,##0.0#", u"2.0"},
    {2.25, u"###,##0.0#", u"2.25"},
    {2.255, u"###,##0.0#", u"2.26"},
    {0, u"#,###,##0.0##", u"0.0"},
    {2.5, u"#,###,##0.0##", u"2.5"},
    {12.3456, u"#,###,##0.0##", u"12.346"},
    {1234567.0625, u"#,###,##0.0##", u"1,234,567.063"},
    {0, u"###,###.0", u".0"},
    {0.04, u"###,###.0", u".0"},
    {0.5, u"###,###.0", u".5"},
    {1234.56, u"###,###.0", u"1,234.6"},
    // A "#" before a "0" after the point is always shown, as the "0" is.
    {44.1, u"###.##0", u"44.100"},
    {11.025, u"###.##0", u"11.025"},
    {0.5, u"###.##0", u".500"},
    {22.05, u"##.##0", u"22.050"},
    {12.5, u"###,###,##0.##0", u"12.500"},
    {1234567.8915, u"###,###,##0.##0", u"1,234,567.892"},
    {0, u"###,###,##0.##0", u"0.000"},
    {0.2, u"###,##0.##0", u"0.200"},
    {65.4321, u"##,##0.##0", u"65.432"},
    {3.1, u"###,##0.#0", u"3.10"},
    {0.5, u"###,##0.#0", u"0.50"},
    {1.234, u"#,###,##0.#0", u"1.23"},
    {87.5, u"###.#0", u"87.50"},
    {0.75, u"###.#0", u".75"},
    {5 * 0.07, u"##.#0", u".35"},
    {200, u"##.#0", u"200.00"},
    {1000.0 / 70.0, u"##.#0", u"14.29"},
    {99.999, u"##.#0", u"100.00"},
    // Negatives carry "-" in front; a value that rounds to nothing carries no sign.
    {-1234, u"###,###,###,##0", u"-1,234"},
    {-2.5, u"#0", u"-3"},
    {-0.125, u"##0.00", u"-0.13"},
    {-1234.5, u"###,##0.00", u"-1,234.50"},
    {-0.5, u"###.00", u"-.50"},
    {-3, u"00", u"-03"},
    {-0.4, u"#0", u"0"},
    {-0.004, u"##0.00", u"0.00"},
    {-0.4, u"###,###", u""},
    // Text around the placeholders stands as written.
    {1234, u"$#,##0", u"$1,234"},
    {-5, u"$#", u"-$5"},
    {12, u"#0 KB", u"12 KB"},
    {0.875, u"##0.0%", u"87.5%"},
    {0.0125, u"#0.00%", u"1.25%"},
    {3, u"0%", u"300%"},
};

// In these rows "0" forces a digit and "#" leaves a zero out, so 0 gives "000" under "000" but
// nothing under "#". A pattern that is too short does not cut the number: 1500 under "000" stays
// 1500, and 1000000 under "###,###" is still grouped throughout. A percent sign scales by 100, so
// 0.875 under "##0.0%" gives 87.5%.
TEST(FormatPattern, GivesTheTextOfEveryPatternInUse) {
    for (const PatternCase& c : kPatternCases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(FormatPattern(c.value, pattern), QString::fromUtf16(c.expected))
            << "value " << c.value << " pattern " << pattern.toStdString();
        // Whole values must come out the same through the integer path.
        if (c.value == std::floor(c.value)) {
            // The cast is defined only while the value fits qint64. The largest whole value in the
            // table is 1e15, far inside that range; a whole row beyond it would need to skip this
            // check.
            EXPECT_EQ(FormatPattern(static_cast<qint64>(c.value), pattern),
                      QString::fromUtf16(c.expected))
                << "integer " << c.value << " pattern " << pattern.toStdString();
        }
    }
}

TEST(FormatPattern, IsExactForLargeIntegers) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    EXPECT_EQ(FormatPattern(kMax, u"###,###,###,##0"), u"9,223,372,036,854,775,807");
    // The magnitude of kMin does not fit qint64, so the digits must be obtained without negating
    // it in that type.
    EXPECT_EQ(FormatPattern(kMin, u"###,###,###,##0"), u"-9,223,372,036,854,775,808");
    // This is 2^53 + 1, the first positive integer a double cannot hold. A detour through double
    // would end in 992 instead of 993.
    EXPECT_EQ(FormatPattern(qint64{9007199254740993}, u"0"), u"9007199254740993");
    // The value lies above the qint64 maximum; read as signed it would turn into -1.
    EXPECT_EQ(FormatPattern(std::numeric_limits<quint64>::max(), u"#,##0"),
              u"18,446,744,073,709,551,615");
    EXPECT_EQ(FormatPattern(kMax, u"##0.00"), u"9223372036854775807.00");
    // A double that is a whole number is laid out digit for digit too.
    EXPECT_EQ(FormatPattern(9007199254740992.0, u"###,###,###,##0"), u"9,007,199,254,740,992");
    // At this size doubles are 0.25 apart, so the half is held exactly. Showing it takes 17
    // significant digits, and a conversion limited to 15 or 16 would lose it.
    EXPECT_EQ(FormatPattern(1234567890123456.5, u"0.0"), u"1234567890123456.5");
}

// int, long and the other types here must be accepted without a cast at the call, and unsigned
// values must not turn negative on the way.
TEST(FormatPattern, IntegerArgumentsOfEveryWidthTakeTheExactPath) {
    EXPECT_EQ(FormatPattern(7, u"000"), u"007");
    // The minus sign takes no placeholder: three digits are still filled, giving four characters
    // in all.
    EXPECT_EQ(FormatPattern(-7L, u"000"), u"-007");
    EXPECT_EQ(FormatPattern(std::size_t{1536}, u"#,##0"), u"1,536");
    // Above the signed 32-bit maximum of 2147483647, so narrowing to int would change the number.
    EXPECT_EQ(FormatPattern(std::uint32_t{4000000000u}, u"#,##0"), u"4,000,000,000");
    EXPECT_EQ(FormatPattern(std::int16_t{-300}, u"#,##0"), u"-300");
}

// With no pattern there is neither grouping nor padding, and decimals appear only where the number
// has them. NaN and infinity have no digits to lay out, so they give empty text whatever the
// pattern asks for.
TEST(FormatPattern, EmptyPatternGivesThePlainNumberAndNonFiniteGivesNothing) {
    EXPECT_EQ(FormatPattern(5.0, u""), u"5");
    EXPECT_EQ(FormatPattern(2.5, u""), u"2.5");
    EXPECT_EQ(FormatPattern(qint64{-1234567}, u""), u"-1234567");
    EXPECT_EQ(FormatPattern(std::numeric_limits<double>::quiet_NaN(), u"##0.00"), u"");
    EXPECT_EQ(FormatPattern(std::numeric_limits<double>::infinity(), u"#,##0"), u"");
}

TEST(FormatPattern, HugeAndTinyDoublesStayBounded) {
    const QString huge = FormatPattern(1e300, u"0");
    // 10^300 is a 1 followed by 300 zeros, hence 301 characters. Only the leading digits are
    // pinned below, because the double nearest to 1e300 is not exactly that power of ten.
    EXPECT_EQ(huge.size(), 301);
    EXPECT_TRUE(huge.startsWith(u"1000000000"));
    EXPECT_EQ(FormatPattern(1e-300, u"##0.00"), u"0.00");
    // The smallest positive double rounds to zero, and "#" shows no digit for zero.
    EXPECT_EQ(FormatPattern(std::numeric_limits<double>::denorm_min(), u"#"), u"");
}

// Many of these halves have no exact binary form. The double for 1.005 lies slightly below it, so
// rounding the stored value would give 1.00, while the expected text is 1.01. Rounding therefore
// has to work on the decimal number as written.
TEST(FormatPattern, HalfwayDecimalsRoundAwayFromZero) {
    // n + 0.5 hundredths for every two-digit fraction: always the upper neighbour.
    for (int whole = 0; whole < 3; ++whole) {
        for (int hundredths = 0; hundredths < 100; ++hundredths) {
            const double value = whole + (hundredths + 0.5) / 100.0;
            // The expected result is counted in whole hundredths, which keeps floating point out
            // of it. For whole 0 and hundredths 12 the value is 0.125 and up is 13, giving "0.13";
            // for hundredths 99 the value is 0.995 and up is 100, which carries to "1.00".
            const int up = whole * 100 + hundredths + 1;
            const QString expected =
                QStringLiteral("%1.%2").arg(up / 100).arg(up % 100, 2, 10, QLatin1Char('0'));
            ASSERT_EQ(FormatPattern(value, u"##0.00"), expected) << value;
            // The smallest magnitude tried is 0.005, which rounds to 0.01. No result is zero, so
            // the minus sign belongs on each one.
            ASSERT_EQ(FormatPattern(-value, u"##0.00"), QLatin1Char('-') + expected) << value;
        }
    }
}

// The value field counts only where converts is true; failing rows carry a filler 0.
struct ParseCase {
    const char16_t* text;
    bool converts;
    double value;
};

// The last two rows hold an Arabic-Indic three and a fullwidth zero. Unicode classes both as
// decimal digits, so a test with QChar::isDigit would let them through.
constexpr ParseCase kParseCases[] = {
    {u"0", true, 0},         {u"00042", true, 42}, {u"+5", true, 5},      {u"-12", true, -12},
    {u"99999", true, 99999}, {u"", false, 0},      {u"+", false, 0},      {u"-", false, 0},
    {u" 5", false, 0},       {u"5 ", false, 0},    {u"1.5", false, 0},    {u"1e3", false, 0},
    {u"12a", false, 0},      {u"--1", false, 0},   {u"\u0663", false, 0}, {u"\uff10", false, 0},
};

TEST(TryParseNumber, AcceptsOnlyASignAndPlainDigits) {
    for (const ParseCase& c : kParseCases) {
        const QString text = QString::fromUtf16(c.text);
        // No row expects -777, so finding it afterwards shows that nothing was written.
        double value = -777;
        EXPECT_EQ(TryParseNumber(text, &value), c.converts) << text.toStdString();
        if (c.converts) {
            EXPECT_EQ(value, c.value) << text.toStdString();
        } else {
            EXPECT_EQ(value, -777) << "left alone on failure: " << text.toStdString();
        }
    }
    // The output pointer may be null when the caller wants only the verdict.
    EXPECT_TRUE(TryParseNumber(u"17", nullptr));
}

} // namespace
