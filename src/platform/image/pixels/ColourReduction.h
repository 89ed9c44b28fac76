#pragma once

#include "platform/image/pixels/PixelResult.h"
#include "platform/image/pixels/Pixmap.h"

#include <optional>
#include <span>

namespace kv::image {

// The image control's dither choice (menu order).
enum class DitherMethod { None = 0, Bayer = 1, Burkes = 2, FloydSteinberg = 3 };

// The image control's colour reduction choice (menu order).
enum class ColourReduction {
    None = 0,
    BlackWhite = 1, // 1 bit, black and white by luminance
    Greyscale = 2,  // 8 bits, 256 greys
    Colours16 = 3,  // 4 bits, the standard 16-colour palette
    Colours256 = 4, // 8 bits, a palette made for the picture
};

struct DitherOptions {
    DitherMethod method = DitherMethod::None;
    // Error diffusion runs every other row right to left, which breaks up the diagonal streaks
    // a one-way scan leaves in flat areas.
    bool serpentine = true;
};

std::optional<DitherMethod> DitherMethodFromChoice(int choice);
std::optional<ColourReduction> ColourReductionFromChoice(int choice);

// Luminance 0-255 with the usual weights (0.299, 0.587, 0.114), rounded.
std::uint8_t Luminance(Rgb colour);

// `pixmap` shown with `palette` (1 to 256 entries): each pixel takes the nearest entry (none),
// an 8 x 8 ordered threshold (Bayer) or error diffusion (Burkes, Floyd-Steinberg). Bayer offsets
// the colour by the threshold for large palettes; with 16 entries or fewer, which lie too far
// apart for one offset, the threshold picks from a mix of entries that averages to the colour,
// and colours of the palette itself stay as they are. The depth is the smallest of 1, 2, 4 and
// 8 bits that holds the palette.
PixmapResult ReduceToPalette(const Pixmap& pixmap, std::span<const Rgb> palette,
                             DitherOptions dither);

// The reduction chosen in the image control. The result always has the chosen depth and
// palette (none returns the picture unchanged); the 256-colour palette is the picture's own
// colours, exactly and without dithering, when it has no more than 256.
Pixmap ReduceColours(const Pixmap& pixmap, ColourReduction reduction, DitherOptions dither);

// The same with the control's numbers: reduction 0-4, dither 0-3.
PixmapResult ReduceColours(const Pixmap& pixmap, int reduction, int dither);

} // namespace kv::image
