#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

namespace kv::shell {

// A window is within reach when a piece of its caption strip (its top 24 pixels) at least
// 64 × 16 pixels large lies on one screen: it can then be grabbed and moved.
inline constexpr int kCaptionStrip = 24;
inline constexpr int kGripWidth = 64;
inline constexpr int kGripHeight = 16;

bool WithinReach(const QRect& window, const QRect& screen);

// Where a window of the rectangle `window` (frame included) goes among the screens' usable
// areas: where it is when it is within reach of one; otherwise moved onto the screen nearest
// to it (the smallest gap between the two rectangles, the first screen on a tie), as far as
// needed to lie inside it, its top-left corner inside when it is larger than the screen.
// Without screens it stays.
QPoint BringOntoScreens(const QRect& window, const std::vector<QRect>& screens);

} // namespace kv::shell
