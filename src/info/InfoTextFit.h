#pragma once

#include <QFont>
#include <QString>
#include <functional>

namespace kv::info {

// Values wider than this many pixels in the panel font are wrapped onto several lines.
inline constexpr int kInfoTextMaxPixels = 275;
// A long value is broken at its first space at or after this character position (from 1).
inline constexpr int kInfoWrapPosition = 35;

// The panel's font: DejaVu Sans at 13 pixels.
QFont InfoPanelFont();

// The width of `text` in pixels in the panel's font. 0 for an empty text and when no GUI
// application runs (nothing can be measured, so nothing is wrapped).
int TextWidthPixels(const QString& text);

// How wide a text is; the panel font by default, another measure in tests.
using TextMeasure = std::function<int(const QString&)>;

// The value as it stands when it fits the panel (or cannot be measured), otherwise wrapped.
QString FitInfoText(const QString& value, const TextMeasure& width = TextWidthPixels);

// Breaks a long value into pieces, each broken at its first space at or after position 35
// and each further piece on a line of its own, led by three TABs to the value column. A
// piece without such a space ends the wrapping and is kept whole.
QString WrapInfoText(const QString& value, const TextMeasure& width = TextWidthPixels);

// A value up to its first double space, followed by one space; the whole value when it has
// none. Resource strings padded with spaces stop there.
QString CutAtDoubleSpace(const QString& value);

} // namespace kv::info
