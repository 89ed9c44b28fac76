/*
 * Places videos, VR movies and still pictures in the preview area. A size within the limit is kept
 * and centred; a larger one is scaled by whole-number division, and an empty one gives an empty
 * rectangle.
 */
#include "play/PreviewLayout.h"

namespace kv::play {

namespace {

QRect VideoRect(int w, int h, int wideAreaHeight) {
    if (w <= 0 || h <= 0) {
        return QRect(0, 0, 0, 0);
    }
    if (w <= 160 && h <= 120) {
        return QRect((174 - w) / 2, (133 - h) / 2, w, h);
    }
    // H / 120 <= W / 160, compared without division.
    if (static_cast<long long>(h) * 160 <= static_cast<long long>(w) * 120) {
        // A 320 x 180 video becomes 172 * 180 / 320 = 96 high, and with a wide area of 132 it
        // starts at y 18.
        const int height = 172 * h / w;
        return QRect(1, (wideAreaHeight - height) / 2, 172, height);
    }
    const int width = 125 * w / h;
    return QRect((174 - width) / 2, 1, width, 123);
}

} // namespace

QRect PreviewVideoRect(int w, int h) {
    return VideoRect(w, h, 132);
}

QRect PreviewVrMovieRect(int w, int h) {
    return VideoRect(w, h, 148);
}

QRect PreviewImageRect(int w, int h) {
    if (w <= 0 || h <= 0) {
        return QRect(0, 0, 0, 0);
    }
    int width = w;
    int height = h;
    if (w > 172 || h > 146) {
        // For 640 x 480, 82560 <= 93440 makes the width the limit, giving 172 x 129.
        if (static_cast<long long>(h) * 172 <= static_cast<long long>(w) * 146) {
            width = 172;
            height = 172 * h / w;
        } else {
            height = 146;
            width = 146 * w / h;
        }
    }
    return QRect((174 - width) / 2, (148 - height) / 2, width, height);
}

} // namespace kv::play
