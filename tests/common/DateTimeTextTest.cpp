/*
 * Pins the display text of times and dates. The locales are built explicitly, so the results do
 * not hang on the settings of the machine that runs the tests. Whole strings are compared, so
 * separators, padding and the marker are checked together. The invalid values made by QTime() and
 * QDate() must give empty text.
 */
#include "common/DateTimeText.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

using kv::common::LongDateText;
using kv::common::ShortDateText;
using kv::common::TimeSeparator;
using kv::common::TimeText;
using kv::common::TimeTextSeconds;

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

TEST(DateTimeText, TimeIsOnTheTwelveHourClockWithCapitalMarker) {
    struct Case {
        QTime time;
        const char16_t* text;
        const char16_t* withSeconds;
    };
    // Hours 0 and 12 both read as 12, and 13 becomes 1. Smaller units are cut off, not rounded:
    // 23:59:59.999 stays 11:59:59 PM instead of running over into midnight.
    const Case cases[] = {
        {QTime(0, 5), u"12:05 AM", u"12:05:00 AM"},
        {QTime(0, 0, 0), u"12:00 AM", u"12:00:00 AM"},
        {QTime(9, 3, 7), u"9:03 AM", u"9:03:07 AM"},
        {QTime(11, 59, 59), u"11:59 AM", u"11:59:59 AM"},
        {QTime(12, 0), u"12:00 PM", u"12:00:00 PM"},
        {QTime(13, 7), u"1:07 PM", u"1:07:00 PM"},
        {QTime(15, 7, 9), u"3:07 PM", u"3:07:09 PM"},
        {QTime(23, 59, 59, 999), u"11:59 PM", u"11:59:59 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeText(c.time, kUs), QString::fromUtf16(c.text))
            << c.time.toString().toStdString();
        EXPECT_EQ(TimeTextSeconds(c.time, kUs), QString::fromUtf16(c.withSeconds))
            << c.time.toString().toStdString();
    }
    EXPECT_EQ(TimeText(QTime(), kUs), u"");
    EXPECT_EQ(TimeTextSeconds(QTime(), kUs), u"");
}

TEST(DateTimeText, MarkerStaysEnglishAndSeparatorFollowsTheLocale) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TimeText(QTime(13, 7), german), u"1:07 PM");
    const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    EXPECT_EQ(TimeSeparator(finnish), u".");
    // The locale's separator has to replace both gaps, while minutes and seconds keep two digits.
    EXPECT_EQ(TimeTextSeconds(QTime(13, 7, 9), finnish), u"1.07.09 PM");
    EXPECT_EQ(TimeSeparator(kUs), u":");
    EXPECT_EQ(TimeSeparator(QLocale::c()), u":");
}

TEST(DateTimeText, DatesUseTheLocaleLongAndShortForms) {
    const QDate date(2026, 12, 22);
    EXPECT_EQ(LongDateText(date, kUs), u"Tuesday, December 22, 2026");
    // The short form carries a two-digit year, so 2026 appears as 26.
    EXPECT_EQ(ShortDateText(date, kUs), u"12/22/26");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(LongDateText(date, german), u"Dienstag, 22. Dezember 2026");
    EXPECT_EQ(ShortDateText(date, german), u"22.12.26");
    EXPECT_EQ(LongDateText(QDate(), kUs), u"");
}

} // namespace
