/*
 * Turns, flips, inverts and crops pictures by building a new picture of the same depth, leaving
 * the source untouched. Turns and the left-right flip send pixels one at a time through Scatter,
 * while Crop and the top-bottom flip copy runs of bytes row by row. Functions that can refuse
 * their input check it before any pixel is copied and return a PixelError in place of a picture.
 */
#include "platform/image/pixels/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv::image {

namespace {

// Create's result is dereferenced unchecked: depth and palette come from a valid picture, and
// callers pass its own sides, those sides swapped, or smaller ones, so the same size limits hold.
Pixmap Blank(const Pixmap& like, int width, int height) {
    return *Pixmap::Create(width, height, like.BitsPerPixel(), like.Palette());
}

// Copies every pixel of `in` to the place `place(x, y)` names in `out`.
template <class Place> void Scatter(const Pixmap& in, Pixmap& out, Place place) {
    // Pixels move as whole units of this many bytes, so one loop serves indexed and direct
    // pictures. Nothing checks the target, so place must stay inside out.
    const std::size_t bytes = in.BytesPerPixel();
    for (int y = 0; y < in.Height(); ++y) {
        const std::uint8_t* src = in.Row(y).data();
        for (int x = 0; x < in.Width(); ++x, src += bytes) {
            const auto [tx, ty] = place(x, y);
            std::memcpy(out.MutableRow(ty).data() + static_cast<std::size_t>(tx) * bytes, src,
                        bytes);
        }
    }
}

} // namespace

PixmapResult Rotate(const Pixmap& pixmap, int degreesClockwise) {
    if (degreesClockwise % 90 != 0) {
        return PixelError::UnknownChoice;
    }
    // The remainder of a negative number is negative in C++, hence the added 4: -90 gives -1, then
    // 3, the same as 270. 450 gives 5, then 1.
    const int quarter = ((degreesClockwise / 90) % 4 + 4) % 4;
    const int w = pixmap.Width();
    const int h = pixmap.Height();
    switch (quarter) {
    case 1: {
        Pixmap out = Blank(pixmap, h, w);
        // The top row becomes the right column: in a picture 3 wide and 2 high, (0, 0) goes to (1,
        // 0) and (2, 1) to (0, 2).
        Scatter(pixmap, out, [h](int x, int y) { return std::pair{h - 1 - y, x}; });
        return out;
    }
    case 2: {
        Pixmap out = Blank(pixmap, w, h);
        Scatter(pixmap, out, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
        return out;
    }
    case 3: {
        Pixmap out = Blank(pixmap, h, w);
        Scatter(pixmap, out, [w](int x, int y) { return std::pair{y, w - 1 - x}; });
        return out;
    }
    default:
        return pixmap;
    }
}

Pixmap Mirror(const Pixmap& pixmap, MirrorAxis axis) {
    Pixmap out = Blank(pixmap, pixmap.Width(), pixmap.Height());
    const int w = pixmap.Width();
    const int h = pixmap.Height();
    if (axis == MirrorAxis::Vertical) {
        for (int y = 0; y < h; ++y) {
            const auto row = pixmap.Row(y);
            // Pixels keep their order within a row here, so whole rows can be copied.
            std::copy(row.begin(), row.end(), out.MutableRow(h - 1 - y).begin());
        }
        return out;
    }
    Scatter(pixmap, out, [w](int x, int y) { return std::pair{w - 1 - x, y}; });
    return out;
}

PixmapResult Mirror(const Pixmap& pixmap, int mirror) {
    if (mirror != 0 && mirror != 1) {
        return PixelError::UnknownChoice;
    }
    return Mirror(pixmap, static_cast<MirrorAxis>(mirror));
}

Pixmap Invert(const Pixmap& pixmap) {
    if (pixmap.IsIndexed()) {
        std::vector<Rgb> palette = pixmap.Palette();
        std::size_t used = 0;
        for (int y = 0; y < pixmap.Height(); ++y) {
            for (std::uint8_t index : pixmap.Row(y)) {
                // One past the highest index in use, which is the palette length needed to cover
                // every pixel.
                used = std::max(used, std::size_t{index} + 1);
            }
        }
        // Shown black until now; they must turn white like every other black.
        used = std::min(used, std::size_t{1} << pixmap.BitsPerPixel());
        // With 2 entries and a highest index of 5, the palette grows to 6, and entries 2 to 5
        // start black and are negated below. The cap above keeps the length within what Create
        // accepts for the depth.
        if (palette.size() < used) {
            palette.resize(used, Rgb{});
        }
        for (Rgb& c : palette) {
            c = {static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
                 static_cast<std::uint8_t>(255 - c.b)};
        }
        Pixmap out = *Pixmap::Create(pixmap.Width(), pixmap.Height(), pixmap.BitsPerPixel(),
                                     std::move(palette));
        for (int y = 0; y < pixmap.Height(); ++y) {
            const auto row = pixmap.Row(y);
            std::copy(row.begin(), row.end(), out.MutableRow(y).begin());
        }
        return out;
    }
    Pixmap out = pixmap;
    for (int y = 0; y < out.Height(); ++y) {
        for (std::uint8_t& byte : out.MutableRow(y)) {
            byte = static_cast<std::uint8_t>(255 - byte);
        }
    }
    return out;
}

PixelRect RectFromCorners(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), x1 > x2 ? x1 - x2 : x2 - x1,
            y1 > y2 ? y1 - y2 : y2 - y1};
}

PixmapResult Crop(const Pixmap& pixmap, PixelRect region) {
    // 64-bit sums: a rectangle from a drag may lie far outside the picture.
    const std::int64_t left = std::max<std::int64_t>(region.x, 0);
    const std::int64_t top = std::max<std::int64_t>(region.y, 0);
    // A negative width counts as 0 and ends up as EmptyRegion. With x = -5 and width 20 on a
    // picture 10 wide, left is 0 and right is min(15, 10) = 10.
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t{region.x} + std::max(region.width, 0), pixmap.Width());
    const std::int64_t bottom = std::min<std::int64_t>(
        std::int64_t{region.y} + std::max(region.height, 0), pixmap.Height());
    if (right <= left || bottom <= top) {
        return PixelError::EmptyRegion;
    }
    Pixmap out = Blank(pixmap, static_cast<int>(right - left), static_cast<int>(bottom - top));
    const std::size_t bytes = pixmap.BytesPerPixel();
    for (std::int64_t y = top; y < bottom; ++y) {
        const auto row = pixmap.Row(static_cast<int>(y));
        const auto first = row.begin() + static_cast<std::ptrdiff_t>(left * bytes);
        std::copy(first, first + static_cast<std::ptrdiff_t>(out.Stride()),
                  out.MutableRow(static_cast<int>(y - top)).begin());
    }
    return out;
}

} // namespace kv::image
