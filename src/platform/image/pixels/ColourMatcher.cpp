#include "platform/image/pixels/ColourMatcher.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kv::image {

namespace {

// Squared distance from `value` to the interval [low, high] and to its far end.
int NearGap(int value, int low, int high) {
    const int gap = value < low ? low - value : (value > high ? value - high : 0);
    return gap * gap;
}

int FarGap(int value, int low, int high) {
    const int gap = std::max(value - low, high - value);
    return gap * gap;
}

} // namespace

ColourMatcher::ColourMatcher(std::span<const Rgb> palette)
    : size_(std::min<std::size_t>(palette.size(), 256)),
      cells_(static_cast<std::size_t>(kAxisCells) * kAxisCells * kAxisCells, 0) {
    colours_.reserve(size_ * 3);
    for (std::size_t i = 0; i < size_; ++i) {
        colours_.push_back(palette[i].r);
        colours_.push_back(palette[i].g);
        colours_.push_back(palette[i].b);
    }
    if (size_ == 0) {
        // Every colour answers entry 0 rather than reading past an empty table.
        colours_.assign(3, 0);
        size_ = 1;
    }
    // Offset 0 stays unused so that a built cell never reads as 0.
    candidates_.push_back(0);
}

std::uint32_t ColourMatcher::Build(int cell) {
    const int cellSize = 1 << kCellBits;
    const int r0 = (cell >> (2 * kAxisBits)) * cellSize;
    const int g0 = ((cell >> kAxisBits) & (kAxisCells - 1)) * cellSize;
    const int b0 = (cell & (kAxisCells - 1)) * cellSize;
    const int r1 = r0 + cellSize - 1;
    const int g1 = g0 + cellSize - 1;
    const int b1 = b0 + cellSize - 1;

    // No colour of the cell is farther from its nearest entry than `bound`, so an entry whose
    // nearest point of the cell lies beyond it can never win there.
    int bound = std::numeric_limits<int>::max();
    std::array<int, 256> nearGaps{};
    for (std::size_t i = 0; i < size_; ++i) {
        const int* c = &colours_[3 * i];
        nearGaps[i] = NearGap(c[0], r0, r1) + NearGap(c[1], g0, g1) + NearGap(c[2], b0, b1);
        bound = std::min(bound, FarGap(c[0], r0, r1) + FarGap(c[1], g0, g1) + FarGap(c[2], b0, b1));
    }
    const auto first = static_cast<std::uint32_t>(candidates_.size());
    for (std::size_t i = 0; i < size_; ++i) {
        if (nearGaps[i] <= bound) {
            candidates_.push_back(static_cast<std::uint8_t>(i));
        }
    }
    const auto count = static_cast<std::uint32_t>(candidates_.size()) - first;
    const std::uint32_t span = (first << 9) | count;
    cells_[static_cast<std::size_t>(cell)] = span;
    return span;
}

std::uint8_t ColourMatcher::Search(const std::uint8_t* candidate, std::uint32_t count, int r, int g,
                                   int b) const {
    int best = std::numeric_limits<int>::max();
    std::uint8_t bestIndex = candidate[0];
    for (std::uint32_t i = 0; i < count; ++i) {
        const int* c = &colours_[3 * std::size_t{candidate[i]}];
        const int dr = r - c[0];
        const int dg = g - c[1];
        const int db = b - c[2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = candidate[i];
        }
    }
    return bestIndex;
}

} // namespace kv::image
