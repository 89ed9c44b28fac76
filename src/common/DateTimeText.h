#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace kv::common {

// The user's long date ("Tuesday, December 22, 2026" in US English).
QString LongDateText(const QDate& date, const QLocale& locale = QLocale::system());

// The user's short date ("12/22/26" in US English).
QString ShortDateText(const QDate& date, const QLocale& locale = QLocale::system());

// The time on the 12-hour clock, hour without a leading zero: "3:07 PM", "12:05 AM".
// "AM" and "PM" are always these words in capitals; the separator between hour and
// minutes is the locale's.
QString TimeText(const QTime& time, const QLocale& locale = QLocale::system());

// The same with seconds: "3:07:09 PM".
QString TimeTextSeconds(const QTime& time, const QLocale& locale = QLocale::system());

// The character(s) the locale puts between hours and minutes; ":" when it has none.
QString TimeSeparator(const QLocale& locale);

} // namespace kv::common
