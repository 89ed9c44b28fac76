#pragma once

#include "platform/image/pixels/PixelResult.h"
#include "platform/image/pixels/Pixmap.h"

#include <optional>

namespace kv::image {

// The image control's colour increase choice (menu order).
enum class ColourIncrease {
    None = 0,
    Colours16 = 1,  // 4 bits
    Colours256 = 2, // 8 bits
    Colours16M = 3, // 24 bits
};

std::optional<ColourIncrease> ColourIncreaseFromChoice(int choice);

// The depth an increase leads to (0 for none).
int IncreaseDepth(ColourIncrease increase);

// `pixmap` at the deeper depth: every pixel keeps its colour, the picture reports the new colour
// count. Indexed pictures keep their palette (and stay indexed up to 8 bits); 24 bits makes a
// direct picture. Asking for the depth the picture already has returns it unchanged; asking for
// less is NotAnIncrease.
PixmapResult IncreaseColours(const Pixmap& pixmap, ColourIncrease increase);

// The same with the control's number 0-3.
PixmapResult IncreaseColours(const Pixmap& pixmap, int increase);

} // namespace kv::image
