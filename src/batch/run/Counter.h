#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kv::batch {

// A counter text as typed: digits only (decimal) or hexadecimal digits of either case.
// Empty or foreign text, or a value beyond 2^31 - 1, gives nothing.
std::optional<qint64> ParseCounterText(const QString& text, bool hexadecimal);

// The invalid-text check of the options dialog: nothing when `text` is fine, else the
// message's addition ("Correct values are: 0-9", or the hexadecimal one).
std::optional<QString> CounterTextProblem(const QString& text, bool hexadecimal);

// `value` written in decimal or upper-case hexadecimal, zero-padded on the left to `width`.
QByteArray CounterText(qint64 value, bool hexadecimal, int width);

// The counter of a run: entry i counts start + i * step (a decreasing counter steps down).
struct Counter {
    qint64 start = 0;
    qint64 step = 1;
    bool hexadecimal = false;
    int width = 1;

    qint64 ValueAt(qsizetype index) const { return start + static_cast<qint64>(index) * step; }
    QByteArray TextAt(qsizetype index) const {
        return CounterText(ValueAt(index), hexadecimal, width);
    }
};

// The counter of `count` entries from the typed texts; the width is the longer of the two
// texts, raised to the longest counter text the run writes. Nothing (with `error` set) when a
// text is not a number or a value would go below 0.
std::optional<Counter> MakeCounter(const QString& startText, const QString& stepText,
                                   bool hexadecimal, bool decreasing, qsizetype count,
                                   QString* error);

} // namespace kv::batch
