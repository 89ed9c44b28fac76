/*
 * Formats numbers by patterns such as "#,##0.00" and reads plain whole numbers from text. Each
 * FormatPattern overload has ParsePattern split the pattern, turns the value into decimal digits
 * and lets Compose lay them out. Integers and whole doubles below 2^64 go through FormatMagnitude,
 * other doubles through ScaledDigits, which does the rounding. A pattern without a placeholder
 * bypasses the layout: the number simply follows the prefix.
 */
#include "common/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kv::common {

namespace {

// What a pattern asks for, read once before the number is laid out.
struct PatternParts {
    QString prefix;
    QString suffix;
    bool hasPlaceholder = false;
    bool group = false;
    bool hasPoint = false;
    bool percent = false;      // a "%" shows the value in hundredths
    int minIntDigits = 0;      // placeholders from the first "0" before the point onward
    int decimals = 0;          // "#" and "0" after the point
    int mandatoryDecimals = 0; // decimal places up to and including the last "0"
};

bool IsPatternChar(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// The number's place runs from the first to the last pattern character; what lies before is the
// prefix, what lies after the suffix, and foreign characters in between are ignored. "#,##0.00 KB"
// gives grouping, one mandatory integer digit, two mandatory decimals and the suffix " KB".
PatternParts ParsePattern(QStringView pattern) {
    PatternParts parts;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (IsPatternChar(pattern[i])) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    if (first < 0) {
        parts.prefix = pattern.toString();
        return parts;
    }
    parts.prefix = pattern.first(first).toString();
    parts.suffix = pattern.sliced(last + 1).toString();
    parts.percent = pattern.contains(u'%');

    bool seenZero = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = pattern[i];
        if (!parts.hasPoint) {
            if (c == u'.') {
                parts.hasPoint = true;
            } else if (c == u',') {
                parts.group = true;
            } else if (c == u'#' || c == u'0') {
                parts.hasPlaceholder = true;
                seenZero = seenZero || c == u'0';
                // Once a "0" is seen, each later "#" before the point counts too: "0##" asks for
                // three digits.
                if (seenZero) {
                    ++parts.minIntDigits;
                }
            }
        } else if (c == u'#' || c == u'0') {
            parts.hasPlaceholder = true;
            ++parts.decimals;
            if (c == u'0') {
                // Takes the count so far, so a "#" before the last "0" becomes mandatory as well:
                // "0.0##" gives 1, "0.##0" gives 3.
                parts.mandatoryDecimals = parts.decimals;
            }
        }
    }
    // A point alone is enough to make the pattern a layout.
    parts.hasPlaceholder = parts.hasPlaceholder || parts.hasPoint;
    return parts;
}

// Lays out a number already rounded to the pattern's places: intDigits without leading
// zeros (empty for zero), fracDigits exactly `decimals` long.
QString Compose(const PatternParts& parts, bool negative, std::string intDigits,
                std::string fracDigits) {
    const bool nonZero = intDigits.find_first_not_of('0') != std::string::npos ||
                         fracDigits.find_first_not_of('0') != std::string::npos;
    // Padding comes before grouping, so the added zeros are grouped too: 12 under "0,000" becomes
    // 0012 and then 0,012.
    if (static_cast<int>(intDigits.size()) < parts.minIntDigits) {
        intDigits.insert(0, parts.minIntDigits - intDigits.size(), '0');
    }
    std::string intText;
    if (parts.group && intDigits.size() > 3) {
        intText.reserve(intDigits.size() + intDigits.size() / 3);
        for (size_t i = 0; i < intDigits.size(); ++i) {
            // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before
            // the 2 and one before the 5.
            if (i > 0 && (intDigits.size() - i) % 3 == 0) {
                intText.push_back(',');
            }
            intText.push_back(intDigits[i]);
        }
    } else {
        intText = std::move(intDigits);
    }
    // Only optional places lose their zeros: 1.5 under "0.0##" arrives with "500" and keeps "5".
    while (static_cast<int>(fracDigits.size()) > parts.mandatoryDecimals &&
           fracDigits.back() == '0') {
        fracDigits.pop_back();
    }

    QString out;
    // A value that rounds to nothing carries no sign.
    if (negative && nonZero) {
        // The sign goes before the prefix: -5 under "$0" reads -$5.
        out += u'-';
    }
    out += parts.prefix;
    out += QString::fromLatin1(intText.data(), static_cast<qsizetype>(intText.size()));
    // The point stays even when no decimals are left: 5 under "#.##" reads "5."
    if (parts.hasPoint) {
        out += u'.';
        out += QString::fromLatin1(fracDigits.data(), static_cast<qsizetype>(fracDigits.size()));
    }
    out += parts.suffix;
    return out;
}

// Zero becomes an empty text, so only a "0" in the pattern makes a digit appear for it.
std::string StripLeadingZeros(std::string digits) {
    const size_t nonZero = digits.find_first_not_of('0');
    return nonZero == std::string::npos ? std::string() : digits.substr(nonZero);
}

QString FormatMagnitude(const PatternParts& parts, bool negative, quint64 magnitude) {
    std::string digits = std::to_string(magnitude);
    if (parts.percent) {
        // Appending to the text multiplies by 100 without overflowing the 64-bit value.
        digits += "00";
    }
    return Compose(parts, negative, StripLeadingZeros(std::move(digits)),
                   std::string(parts.decimals, '0'));
}

// The digits of round(magnitude * 10^decimals), half away from zero, taken from the
// magnitude written to 15 significant digits so decimal inputs round as written.
std::string ScaledDigits(double magnitude, int decimals) {
    constexpr int kSignificant = 15;
    char buffer[64];
    // From 10^15 on every digit of the integer part counts; take the shortest exact text.
    const auto result = magnitude >= 1e15
                            ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                            std::chars_format::scientific)
                            : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                            std::chars_format::scientific, kSignificant - 1);
    const std::string text(buffer, result.ptr);
    const size_t ePos = text.find('e');
    std::string mantissa;
    for (size_t i = 0; i < ePos; ++i) {
        if (text[i] != '.') {
            mantissa.push_back(text[i]);
        }
    }
    const long long exponent = std::stoll(text.substr(ePos + 1));
    // Digits of the mantissa that lie before the rounding position.
    const long long keep = exponent + 1 + decimals;
    // The value is below a tenth of the last place shown, so it rounds to zero.
    if (keep < 0) {
        return std::string();
    }
    if (keep >= static_cast<long long>(mantissa.size())) {
        return mantissa + std::string(keep - mantissa.size(), '0');
    }
    std::string digits = mantissa.substr(0, keep);
    // 1.005 to two places: the mantissa is 100500000000000 and `keep` is 3, so "100" is followed
    // by a 5 and becomes "101".
    if (mantissa[keep] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        // The carry ran through every digit: "999" turned into "000" and becomes "1000". With
        // `keep` at 0 there were no digits, and 0.05 to one place becomes "1".
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    return digits;
}

} // namespace

QString FormatPattern(quint64 value, QStringView pattern) {
    const PatternParts parts = ParsePattern(pattern);
    if (!parts.hasPlaceholder) {
        return parts.prefix + QString::number(value);
    }
    return FormatMagnitude(parts, false, value);
}

QString FormatPattern(qint64 value, QStringView pattern) {
    const PatternParts parts = ParsePattern(pattern);
    if (!parts.hasPlaceholder) {
        return parts.prefix + QString::number(value);
    }
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest qint64, whose magnitude 2^63 has no positive
    // qint64.
    const quint64 magnitude =
        negative ? quint64{0} - static_cast<quint64>(value) : static_cast<quint64>(value);
    return FormatMagnitude(parts, negative, magnitude);
}

// Infinities and NaN give an empty text, whatever the pattern.
QString FormatPattern(double value, QStringView pattern) {
    if (!std::isfinite(value)) {
        return QString();
    }
    const PatternParts parts = ParsePattern(pattern);
    if (!parts.hasPlaceholder) {
        return parts.prefix + QString::number(value, 'g', 15);
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Whole numbers within 64 bits are laid out exactly, digit for digit.
    if (magnitude < 18446744073709551616.0 && magnitude == std::floor(magnitude)) {
        return FormatMagnitude(parts, negative, static_cast<quint64>(magnitude));
    }
    // A percent pattern needs two more places before the cut: 0.256 under "0.0%" gives "256",
    // split into 25 and 6, and reads 25.6%.
    std::string digits = ScaledDigits(magnitude, parts.decimals + (parts.percent ? 2 : 0));
    // Small values have fewer digits than decimals, and the split below would go negative: 0.05
    // under "0.00" gives "5", padded to "05".
    if (static_cast<int>(digits.size()) < parts.decimals) {
        digits.insert(0, parts.decimals - digits.size(), '0');
    }
    const size_t intLength = digits.size() - parts.decimals;
    return Compose(parts, negative, StripLeadingZeros(digits.substr(0, intLength)),
                   digits.substr(intLength));
}

// Accepts an optional sign and then digits alone: empty text, a lone sign, spaces, a point or an
// exponent fail, and `out` is then left untouched. `out` may be null to test the text only. The
// sum is kept in a double, so values past 2^53 may be rounded.
bool TryParseNumber(QStringView text, double* out) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size()) {
        return false;
    }
    double value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        value = value * 10 + (c - u'0');
    }
    if (out != nullptr) {
        *out = negative ? -value : value;
    }
    return true;
}

} // namespace kv::common
