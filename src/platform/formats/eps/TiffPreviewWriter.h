#pragma once

#include "platform/formats/eps/RgbImage.h"

#include <cstdint>
#include <vector>

namespace kv::formats {

// A small uncompressed little-endian TIFF (5.0 baseline, one strip) used as the screen
// preview of an EPS file: palette colour of 1, 4 or 8 bits (the fewest that hold its colours)
// when the picture has 256 colours or fewer and `allowPalette` is set, 24-bit RGB otherwise. Empty
// when the picture is empty or its pixel count does not match its size.
std::vector<std::uint8_t> WriteTiffPreview(const RgbImage& image, bool allowPalette = true);

} // namespace kv::formats
