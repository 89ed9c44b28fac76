/*
 * Writes dates and times for display. Dates are left to the locale's own long and short formats,
 * while both time functions go through ClockText, which builds a 12-hour text and takes only the
 * separator from the locale, by way of TimeSeparator.
 */
#include "common/DateTimeText.h"

namespace kv::common {

namespace {

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString ClockText(const QTime& time, const QLocale& locale, bool withSeconds) {
    if (!time.isValid()) {
        return QString();
    }
    // Hours 0 and 12 both show as 12; 15 shows as 3.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QString separator = TimeSeparator(locale);
    QString text = QString::number(hour) + separator + TwoDigits(time.minute());
    if (withSeconds) {
        text += separator + TwoDigits(time.second());
    }
    text += time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    return text;
}

} // namespace

QString LongDateText(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QLocale::LongFormat);
}

QString ShortDateText(const QDate& date, const QLocale& locale) {
    return locale.toString(date, QLocale::ShortFormat);
}

QString TimeText(const QTime& time, const QLocale& locale) {
    return ClockText(time, locale, false);
}

QString TimeTextSeconds(const QTime& time, const QLocale& locale) {
    return ClockText(time, locale, true);
}

// Takes what stands between the first run of h or H and the next m in the short time format: "h:mm
// AP" gives ":", "HH 'h' mm" gives " h ".
QString TimeSeparator(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format[i] != u'h' && format[i] != u'H') {
        ++i;
    }
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H')) {
        ++i;
    }
    QString separator;
    for (; i < format.size() && format[i] != u'm'; ++i) {
        // Quotes only mark literal text in the locale's format.
        if (format[i] != u'\'') {
            separator += format[i];
        }
    }
    // No minutes after the hours, or nothing between them.
    if (i == format.size() || separator.isEmpty()) {
        return QStringLiteral(":");
    }
    return separator;
}

} // namespace kv::common
