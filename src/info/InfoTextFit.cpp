/*
 * Wraps values too wide for the panel at spaces, measuring with a function the caller can replace.
 * FitInfoText decides whether to wrap and WrapInfoText cuts.
 */
#include "info/InfoTextFit.h"

namespace kv::info {

namespace {

const QString kContinuation = QStringLiteral("\r\n\t\t\t");

// The index just past the first space at or after the wrap position, or -1 without one.
qsizetype BreakAfter(const QString& piece) {
    // Position 35 counted from 1 is index 34, so a piece cut here has at least 35 characters, its
    // closing space included, and the loop in WrapInfoText always shortens the rest.
    const qsizetype space = piece.indexOf(QLatin1Char(' '), kInfoWrapPosition - 1);
    return space < 0 ? -1 : space + 1;
}

} // namespace

QString FitInfoText(const QString& value, const TextMeasure& width) {
    const int pixels = width(value);
    if (pixels == 0 || pixels <= kInfoTextMaxPixels) {
        return value;
    }
    return WrapInfoText(value, width);
}

QString WrapInfoText(const QString& value, const TextMeasure& width) {
    qsizetype cut = BreakAfter(value);
    if (cut < 0) {
        return value;
    }
    QString result = value.left(cut);
    QString rest = value.mid(cut);
    while (true) {
        const int pixels = width(rest);
        if (pixels == 0 || pixels <= kInfoTextMaxPixels) {
            break;
        }
        cut = BreakAfter(rest);
        if (cut < 0) {
            break;
        }
        result += kContinuation + rest.left(cut);
        rest = rest.mid(cut);
    }
    // A value ending in the space it was cut at leaves nothing over; a continuation here would add
    // a blank line.
    if (rest.isEmpty()) {
        return result;
    }
    return result + kContinuation + rest;
}

QString CutAtDoubleSpace(const QString& value) {
    const qsizetype at = value.indexOf(QStringLiteral("  "));
    return at < 0 ? value : value.left(at) + QLatin1Char(' ');
}

} // namespace kv::info
