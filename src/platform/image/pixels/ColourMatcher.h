#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::image {

// Finds the palette entry nearest to a colour (smallest squared RGB distance, the lowest index
// on a tie), exactly as a search of the whole palette would, but fast: colour space is cut into
// 8 x 8 x 8 cells and each cell, when first met, keeps the few entries that can be nearest to
// any colour inside it, closest first, so a search mostly ends at the first or second. Channels
// may lie from kLow to kHigh, half the range beyond each end, where error diffusion carries a
// colour the palette cannot reach.
class ColourMatcher {
public:
    static constexpr int kLow = -128;
    static constexpr int kHigh = 383;

    // `palette` holds 1 to 256 entries (an empty one answers 0 for every colour).
    explicit ColourMatcher(std::span<const Rgb> palette);

    // Channels outside kLow..kHigh are taken at the nearest end of that range.
    std::uint8_t Nearest(int r, int g, int b) {
        r = r < kLow ? kLow : (r > kHigh ? kHigh : r);
        g = g < kLow ? kLow : (g > kHigh ? kHigh : g);
        b = b < kLow ? kLow : (b > kHigh ? kHigh : b);
        const int cell = (((r - kLow) >> kCellBits) << (2 * kAxisBits)) |
                         (((g - kLow) >> kCellBits) << kAxisBits) | ((b - kLow) >> kCellBits);
        std::uint64_t span = cells_[static_cast<std::size_t>(cell)];
        if (span == 0) {
            span = Build(cell);
        }
        const Candidate* candidate = candidates_.data() + (span >> 9);
        const auto count = static_cast<std::uint32_t>(span & 0x1FFu);
        if (count == 1) {
            return candidate->index;
        }
        return Search(candidate, count, r, g, b);
    }

private:
    static constexpr int kCellBits = 3;
    static constexpr int kAxisBits = 9 - kCellBits;
    static constexpr int kAxisCells = 1 << kAxisBits;
    static constexpr int kBlockBits = 5;
    static constexpr int kAxisBlocks = 1 << (9 - kBlockBits);

    struct Candidate {
        // Squared distance from the cell to the entry: no colour of the cell is closer.
        std::int32_t gap;
        std::int16_t r, g, b;
        std::uint8_t index;
    };

    std::uint64_t Build(int cell);
    // The entries that can be nearest anywhere in a block of 4 x 4 x 4 cells: a cell's
    // candidates are always among its block's, so cells are built from this short list.
    std::span<const std::uint8_t> BlockEntries(int r0, int g0, int b0);
    static std::uint8_t Search(const Candidate* candidate, std::uint32_t count, int r, int g,
                               int b);

    std::size_t size_;
    // One array per channel, for building cells.
    std::array<std::vector<int>, 3> channels_;
    // Per cell: 0 until built, else (first candidate << 9) | candidate count.
    std::vector<std::uint64_t> cells_;
    std::vector<Candidate> candidates_;
    std::vector<std::uint8_t> allEntries_;
    std::vector<std::uint64_t> blocks_;
    std::vector<std::uint8_t> blockEntries_;
};

} // namespace kv::image
