#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <array>

namespace kv::image {

// Black, then white.
const std::array<Rgb, 2>& BlackWhitePalette();
// Grey level i at entry i.
const std::array<Rgb, 256>& GreyPalette();
// The sixteen colours of a 16-colour display in the system palette's order: black, the eight
// dark colours and light grey, dark grey, then the bright colours and white.
const std::array<Rgb, 16>& StandardPalette16();

} // namespace kv::image
