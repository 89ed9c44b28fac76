#pragma once

#include <cstdint>
#include <vector>

namespace kv::formats {

// A picture of red, green, blue bytes per pixel, rows top to bottom. A resolution of 0
// means unknown.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int xDpi = 0;
    int yDpi = 0;
};

} // namespace kv::formats
