#pragma once

#include <QString>
#include <QStringView>
#include <concepts>
#include <type_traits>

namespace kv::common {

// Formats a number with a digit pattern such as "###,###,##0" or "##0.00":
//   "#"  a digit shown only when significant   "0"  a digit always shown
//   ","  anywhere before the point: group the integer part by three
//   "."  the decimal point; the places after it are the "#" and "0" that follow.
// Decimals are rounded half away from zero on the number as written to 15 significant
// digits, so 2.675 and 0.125 round up as users expect. Decimal places after the last "0"
// drop their trailing zeros but the point stays ("##0.##" of 2 is "2."); a "#" before a
// "0" after the point is always shown. With no "0" before the point a value below 1 has
// no leading zero ("###.00" of 0.5 is ".50", "###" of 0 is empty). A value that rounds
// to zero carries no "-". Characters before the first or after the last placeholder are
// copied as they stand; a "%" among them shows the value times 100. The separators are
// always "," and "."; the program's texts are fixed, whatever the locale.
// An empty pattern gives the plain number. A NaN or infinite value gives an empty text.
QString FormatPattern(double value, QStringView pattern);

// The same for whole numbers, exact over the whole 64-bit range.
QString FormatPattern(qint64 value, QStringView pattern);

// The same for unsigned whole numbers (sizes), exact up to the largest 64-bit value.
QString FormatPattern(quint64 value, QStringView pattern);

// Any other integer type takes the exact path rather than going through double.
template <std::integral T>
requires(!std::same_as<T, bool>) QString FormatPattern(T value, QStringView pattern) {
    if constexpr (std::is_signed_v<T>) {
        return FormatPattern(static_cast<qint64>(value), pattern);
    } else {
        return FormatPattern(static_cast<quint64>(value), pattern);
    }
}

// True when text is an optional "+" or "-" followed by one or more ASCII digits and
// nothing else; *out (when given) then holds its value. Used to tell a stored digit
// field that does not convert to a number.
bool TryParseNumber(QStringView text, double* out);

} // namespace kv::common
