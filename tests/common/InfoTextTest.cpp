/*
 * Checks three small text builders by comparing their whole output: a label and value set apart by
 * tabs, lines joined into one block, and a whole number with a sign column. The builders are
 * called separately here and share no state.
 */
#include "common/InfoText.h"

#include "QStringPrinting.h"
#include "common/SignedNumber.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using kv::common::InfoLine;
using kv::common::JoinInfoLines;
using kv::common::SignedNumberText;

TEST(InfoText, LinePutsTheTabsBetweenLabelAndValue) {
    EXPECT_EQ(InfoLine(u"Path: ", 3, u"/home/kv"), u"Path: \t\t\t/home/kv");
    EXPECT_EQ(InfoLine(u"Total Samples: ", 2, u"22,050"), u"Total Samples: \t\t22,050");
    EXPECT_EQ(InfoLine(u"Quality: ", 1, u"N/A"), u"Quality: \tN/A");
    EXPECT_EQ(InfoLine(u"Name: ", 0, u"a.bmp"), u"Name: a.bmp");
    // A negative tab count acts like zero.
    EXPECT_EQ(InfoLine(u"Name: ", -2, u"a.bmp"), u"Name: a.bmp");
    EXPECT_EQ(InfoLine(u"Date: ", 3, u""), u"Date: \t\t\t");
}

TEST(InfoText, LinesAreJoinedWithCarriageReturnAndLineFeed) {
    EXPECT_EQ(JoinInfoLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              u"a\r\nb\r\nc");
    EXPECT_EQ(JoinInfoLines({QStringLiteral("only")}), u"only");
    // A null QString still takes up a line, so two line breaks meet between "a" and "c".
    EXPECT_EQ(JoinInfoLines({QStringLiteral("a"), QString(), QStringLiteral("c")}), u"a\r\n\r\nc");
    EXPECT_EQ(JoinInfoLines({}), u"");
}

TEST(SignedNumber, SpaceStandsForThePlusSign) {
    struct Case {
        qint64 value;
        const char16_t* expected;
    };
    constexpr Case kCases[] = {
        {640, u" 640"},
        {0, u" 0"},
        {-5, u"-5"},
        {std::numeric_limits<qint64>::max(), u" 9223372036854775807"},
        {std::numeric_limits<qint64>::min(), u"-9223372036854775808"},
    };
    // The minimum is the delicate row: its magnitude is one more than qint64 can hold, so it
    // cannot simply be negated.
    for (const Case& c : kCases) {
        EXPECT_EQ(SignedNumberText(c.value), QString::fromUtf16(c.expected)) << c.value;
    }
}

} // namespace
