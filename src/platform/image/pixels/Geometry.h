#pragma once

#include "platform/image/pixels/PixelResult.h"
#include "platform/image/pixels/Pixmap.h"

namespace kv::image {

// The image control's mirror values: "Flip Vertical" passes 0, "Flip Horizontal" passes 1.
enum class MirrorAxis {
    Vertical = 0,   // top and bottom change places
    Horizontal = 1, // left and right change places
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Turned clockwise by 90, 180 or 270 degrees (any multiple of 90, negative ones counter-
// clockwise); 90 and 270 swap width and height. Other angles are UnknownChoice.
PixmapResult Rotate(const Pixmap& pixmap, int degreesClockwise);

Pixmap Mirror(const Pixmap& pixmap, MirrorAxis axis);
// The control's mirror value 0 or 1; anything else is UnknownChoice.
PixmapResult Mirror(const Pixmap& pixmap, int mirror);

// Every colour negated. Indexed pictures keep their indices and negate their palette, which is
// what a palette display shows; indices past the palette (black) become white.
Pixmap Invert(const Pixmap& pixmap);

// The rectangle between two dragged corners in either order; the second corner is the first
// pixel past the region, so equal x or y gives an empty rectangle.
PixelRect RectFromCorners(int x1, int y1, int x2, int y2);

// The part of `pixmap` inside `region` (clipped to the picture), same depth and palette;
// EmptyRegion when no pixel is left.
PixmapResult Crop(const Pixmap& pixmap, PixelRect region);

} // namespace kv::image
