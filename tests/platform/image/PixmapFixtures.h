#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <vector>

namespace kv::image::test {

// Small pictures built in memory for the pixel tests, the fuzzer seeds and the benchmark.

inline Pixmap Uniform(int width, int height, Rgb colour) {
    Pixmap p = *Pixmap::Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.SetColour(x, y, colour);
        }
    }
    return p;
}

// Row y is the grey level levels[y].
inline Pixmap GreyRows(int width, const std::vector<int>& levels) {
    Pixmap p = *Pixmap::Create(width, static_cast<int>(levels.size()), 24);
    for (int y = 0; y < p.Height(); ++y) {
        const auto g = static_cast<std::uint8_t>(levels[static_cast<std::size_t>(y)]);
        for (int x = 0; x < width; ++x) {
            p.SetColour(x, y, {g, g, g});
        }
    }
    return p;
}

// A smooth colour field with fine texture: many distinct colours, like a photograph.
inline Pixmap Photo(int width, int height, std::uint32_t seed = 1) {
    Pixmap p = *Pixmap::Create(width, height, 24);
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>((state >> 24) & 15u) - 8;
            auto channel = [noise](int v) {
                return static_cast<std::uint8_t>(
                    v + noise < 0 ? 0 : (v + noise > 255 ? 255 : v + noise));
            };
            const int r = x * 255 / (width > 1 ? width - 1 : 1);
            const int g = y * 255 / (height > 1 ? height - 1 : 1);
            const int b = ((x + y) * 255 / (width + height)) ^ ((x / 16 + y / 16) & 1 ? 96 : 0);
            p.SetColour(x, y, {channel(r), channel(g), channel(b & 255)});
        }
    }
    return p;
}

// A direct picture using exactly `count` distinct colours (1 to 256) in a repeating pattern,
// each in several places when the picture is large enough.
inline Pixmap FewColours(int width, int height, int count) {
    Pixmap p = *Pixmap::Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = (x * 7 + y * 13) % count;
            p.SetColour(x, y,
                        {static_cast<std::uint8_t>((i * 37) & 255), static_cast<std::uint8_t>(i),
                         static_cast<std::uint8_t>(255 - i)});
        }
    }
    return p;
}

// An indexed picture of `bits` with a palette of `paletteSize` distinct colours and a
// diagonal index pattern.
inline Pixmap Indexed(int width, int height, int bits, int paletteSize) {
    std::vector<Rgb> palette;
    for (int i = 0; i < paletteSize; ++i) {
        palette.push_back({static_cast<std::uint8_t>(i * 29 % 256),
                           static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i * 3 % 256)});
    }
    Pixmap p = *Pixmap::Create(width, height, bits, palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.SetIndex(x, y, static_cast<std::uint8_t>((x + 3 * y) % paletteSize));
        }
    }
    return p;
}

// The colour shown at every pixel, row by row, for checks that compare what the user sees.
inline std::vector<Rgb> Shown(const Pixmap& p) {
    std::vector<Rgb> colours;
    colours.reserve(static_cast<std::size_t>(p.Width()) * static_cast<std::size_t>(p.Height()));
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            colours.push_back(p.Colour(x, y));
        }
    }
    return colours;
}

} // namespace kv::image::test
