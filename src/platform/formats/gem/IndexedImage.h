#pragma once

#include <cstdint>
#include <vector>

namespace kv::formats {

struct PaletteColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

// A decoded picture of palette indices, one byte per pixel, rows top to bottom. A resolution
// of 0 means the file did not say.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<PaletteColor> palette;
    std::vector<std::uint8_t> pixels;
    int xDpi = 0;
    int yDpi = 0;
};

} // namespace kv::formats
