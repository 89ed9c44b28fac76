#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kv::image {

// Finds the palette entry nearest to a colour (smallest squared RGB distance, the lowest index
// on a tie), exactly as a search of the whole palette would, but fast: colour space is cut into
// 8 x 8 x 8 cells and each cell, when first met, keeps the few entries that can be nearest to
// any colour inside it.
class ColourMatcher {
public:
    // `palette` holds 1 to 256 entries.
    explicit ColourMatcher(std::span<const Rgb> palette);

    std::uint8_t Nearest(int r, int g, int b) {
        const int cell = ((r >> kCellBits) << (2 * kAxisBits)) | ((g >> kCellBits) << kAxisBits) |
                         (b >> kCellBits);
        std::uint32_t span = cells_[static_cast<std::size_t>(cell)];
        if (span == 0) {
            span = Build(cell);
        }
        const std::uint32_t count = span & 0x1FFu;
        const std::uint8_t* candidate = candidates_.data() + (span >> 9);
        if (count == 1) {
            return candidate[0];
        }
        return Search(candidate, count, r, g, b);
    }

    std::size_t PaletteSize() const { return size_; }

private:
    static constexpr int kCellBits = 3;
    static constexpr int kAxisBits = 8 - kCellBits;
    static constexpr int kAxisCells = 1 << kAxisBits;

    std::uint32_t Build(int cell);
    std::uint8_t Search(const std::uint8_t* candidate, std::uint32_t count, int r, int g,
                        int b) const;

    std::size_t size_;
    // Palette as r, g, b ints for the inner loop.
    std::vector<int> colours_;
    // Per cell: 0 until built, else (first candidate << 9) | candidate count.
    std::vector<std::uint32_t> cells_;
    std::vector<std::uint8_t> candidates_;
};

} // namespace kv::image
