/*
 * Decides whether a window can still be grabbed on some screen and, if not, where to move it. A
 * window within reach of one screen keeps its position; otherwise the nearest screen is found and
 * each axis is pulled inside it separately.
 */
#include "shell/ScreenPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kv::shell {

namespace {

// The gap between two rectangles along one axis; 0 when they overlap on it.
std::int64_t Gap(int firstStart, int firstEnd, int secondStart, int secondEnd) {
    // QRect's right and bottom are the last pixels inside, so a window ending at 99 beside a
    // screen starting at 100 has a gap of 1.
    if (firstEnd < secondStart) {
        return std::int64_t{secondStart} - firstEnd;
    }
    if (secondEnd < firstStart) {
        return std::int64_t{firstStart} - secondEnd;
    }
    return 0;
}

int PulledInside(int start, int length, int areaStart, int areaLength) {
    // In an area from 0 of length 1600, a window of 300 starts at 1300 at the latest. One of 2000
    // gives last = -400, and the outer max brings it back to 0.
    const int last = areaStart + areaLength - length;
    return std::max(areaStart, std::min(start, last));
}

} // namespace

bool WithinReach(const QRect& window, const QRect& screen) {
    const QRect caption(window.left(), window.top(), window.width(),
                        std::min(kCaptionStrip, window.height()));
    const QRect piece = caption.intersected(screen);
    return piece.width() >= kGripWidth && piece.height() >= kGripHeight;
}

QPoint BringOntoScreens(const QRect& window, const std::vector<QRect>& screens) {
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
            return WithinReach(window, screen);
        })) {
        return window.topLeft();
    }
    const QRect* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const QRect& screen : screens) {
        const std::int64_t dx = Gap(window.left(), window.right(), screen.left(), screen.right());
        const std::int64_t dy = Gap(window.top(), window.bottom(), screen.top(), screen.bottom());
        // Squared distances rank the same as true ones, so no root is needed.
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return {PulledInside(window.left(), window.width(), nearest->left(), nearest->width()),
            PulledInside(window.top(), window.height(), nearest->top(), nearest->height())};
}

} // namespace kv::shell
