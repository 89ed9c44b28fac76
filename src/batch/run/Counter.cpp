/*
 * Turns the typed start and step of a numbering into a checked Counter and formats its values as
 * padded text. MakeCounter parses both fields through ParseCounterText, which relies on
 * CounterTextProblem to reject foreign characters, then tests the last value and measures the
 * width with CounterText.
 */
#include "batch/run/Counter.h"

#include <algorithm>
#include <limits>

namespace kv::batch {

namespace {

bool IsHexDigit(QChar c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDecimalDigit(QChar c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Empty text has no foreign character and so passes here; ParseCounterText rejects it separately.
std::optional<QString> CounterTextProblem(const QString& text, bool hexadecimal) {
    const bool foreign = std::any_of(text.begin(), text.end(), [&](QChar c) {
        return hexadecimal ? !IsHexDigit(c) : !IsDecimalDigit(c);
    });
    if (!foreign) {
        return std::nullopt;
    }
    return hexadecimal ? QStringLiteral("Correct values are:\n0-9, a-f, and A-F")
                       : QStringLiteral("Correct values are: 0-9");
}

std::optional<qint64> ParseCounterText(const QString& text, bool hexadecimal) {
    if (text.isEmpty() || CounterTextProblem(text, hexadecimal)) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = c.isDigit() ? c.unicode() - '0' : (c.toUpper().unicode() - 'A' + 10);
        value = value * (hexadecimal ? 16 : 10) + digit;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // Hexadecimal "7f" gives 7, then 7 * 16 + 15 = 127.
        if (value > std::numeric_limits<qint32>::max()) {
            return std::nullopt;
        }
    }
    return value;
}

// The width is a minimum and never cuts digits: 255 in hexadecimal with width 4 gives 00FF, with
// width 1 FF.
QByteArray CounterText(qint64 value, bool hexadecimal, int width) {
    QByteArray digits = QByteArray::number(value, hexadecimal ? 16 : 10).toUpper();
    if (digits.size() < width) {
        digits.prepend(QByteArray(width - digits.size(), '0'));
    }
    return digits;
}

std::optional<Counter> MakeCounter(const QString& startText, const QString& stepText,
                                   bool hexadecimal, bool decreasing, qsizetype count,
                                   QString* error) {
    const auto start = ParseCounterText(startText.trimmed(), hexadecimal);
    const auto step = ParseCounterText(stepText.trimmed(), hexadecimal);
    if (!start || !step) {
        *error = QString();
        return std::nullopt;
    }
    Counter counter;
    counter.start = *start;
    counter.step = decreasing ? -*step : *step;
    counter.hexadecimal = hexadecimal;
    // An empty run still checks the start value.
    const qsizetype last = std::max<qsizetype>(count - 1, 0);
    if (counter.ValueAt(last) < 0) {
        *error = QStringLiteral("The counter would go below 0.");
        return std::nullopt;
    }
    // Typed leading zeros set the padding: a start of 001 gives three digits. Start 8, step 1 and
    // five entries end at 12, so the width grows to 2 and the first text is 08.
    counter.width =
        static_cast<int>(std::max(startText.trimmed().size(), stepText.trimmed().size()));
    // The values run one way, so the widest text is the first's or the last's.
    counter.width = std::max(
        {counter.width, static_cast<int>(CounterText(counter.ValueAt(0), hexadecimal, 1).size()),
         static_cast<int>(CounterText(counter.ValueAt(last), hexadecimal, 1).size())});
    return counter;
}

} // namespace kv::batch
