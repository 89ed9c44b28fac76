/*
 * Holds three fixed palettes, each built on the first call and then shared by reference for the
 * rest of the program.
 */
#include "platform/image/pixels/Palettes.h"

namespace kv::image {

const std::array<Rgb, 2>& BlackWhitePalette() {
    static const std::array<Rgb, 2> palette{Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    return palette;
}

const std::array<Rgb, 256>& GreyPalette() {
    static const std::array<Rgb, 256> palette = [] {
        std::array<Rgb, 256> greys{};
        // The counter is an int because an 8-bit one would wrap at 255 and the loop would not end.
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<std::uint8_t>(i);
            greys[static_cast<std::size_t>(i)] = {level, level, level};
        }
        return greys;
    }();
    return palette;
}

const std::array<Rgb, 16>& StandardPalette16() {
    // Sixteen entries fill a 4-bit depth exactly, so each 4-bit index has a colour.
    static const std::array<Rgb, 16> palette{{
        {0, 0, 0},
        {128, 0, 0},
        {0, 128, 0},
        {128, 128, 0},
        {0, 0, 128},
        {128, 0, 128},
        {0, 128, 128},
        {192, 192, 192},
        {128, 128, 128},
        {255, 0, 0},
        {0, 255, 0},
        {255, 255, 0},
        {0, 0, 255},
        {255, 0, 255},
        {0, 255, 255},
        {255, 255, 255},
    }};
    return palette;
}

} // namespace kv::image
