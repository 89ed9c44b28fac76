#include "platform/image/pixels/ColourMatcher.h"

#include <algorithm>
#include <limits>

namespace kv::image {

namespace {

// Squared distance from `value` to the interval [low, high], and to its far end.
int NearGap(int value, int low, int high) {
    const int gap = std::max({0, low - value, value - high});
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
    for (std::size_t i = 0; i < size_; ++i) {
        channels_[0].push_back(palette[i].r);
        channels_[1].push_back(palette[i].g);
        channels_[2].push_back(palette[i].b);
    }
    if (size_ == 0) {
        for (std::vector<int>& channel : channels_) {
            channel.push_back(0);
        }
        size_ = 1;
    }
    for (std::size_t i = 0; i < size_; ++i) {
        allEntries_.push_back(static_cast<std::uint8_t>(i));
    }
    // Offset 0 stays unused in both lists so that a built cell or block never reads as 0.
    candidates_.push_back({});
    blockEntries_.push_back(0);
    blocks_.assign(static_cast<std::size_t>(kAxisBlocks) * kAxisBlocks * kAxisBlocks, 0);
}

namespace {

// The entries of `indices` that can be nearest to some colour of the box [r0, r1] x [g0, g1] x
// [b0, b1], with their squared distance to the box. No colour of the box is farther from its
// nearest entry than `bound`, so an entry whose nearest point of the box lies beyond it can
// never win there.
template <class Keep>
void Candidates(const std::array<std::vector<int>, 3>& channels,
                std::span<const std::uint8_t> indices, int r0, int g0, int b0, int size,
                Keep keep) {
    const int r1 = r0 + size - 1;
    const int g1 = g0 + size - 1;
    const int b1 = b0 + size - 1;
    int bound = std::numeric_limits<int>::max();
    std::array<int, 256> nearGaps{};
    const int* reds = channels[0].data();
    const int* greens = channels[1].data();
    const int* blues = channels[2].data();
    for (std::size_t k = 0; k < indices.size(); ++k) {
        const std::size_t i = indices[k];
        nearGaps[k] =
            NearGap(reds[i], r0, r1) + NearGap(greens[i], g0, g1) + NearGap(blues[i], b0, b1);
        bound = std::min(bound, FarGap(reds[i], r0, r1) + FarGap(greens[i], g0, g1) +
                                    FarGap(blues[i], b0, b1));
    }
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (nearGaps[k] <= bound) {
            keep(indices[k], nearGaps[k]);
        }
    }
}

} // namespace

std::span<const std::uint8_t> ColourMatcher::BlockEntries(int r0, int g0, int b0) {
    const int blockSize = 1 << kBlockBits;
    const int block =
        (((r0 - kLow) >> kBlockBits) * kAxisBlocks + ((g0 - kLow) >> kBlockBits)) * kAxisBlocks +
        ((b0 - kLow) >> kBlockBits);
    std::uint64_t span = blocks_[static_cast<std::size_t>(block)];
    if (span == 0) {
        const std::size_t first = blockEntries_.size();
        const int br = ((r0 - kLow) >> kBlockBits << kBlockBits) + kLow;
        const int bg = ((g0 - kLow) >> kBlockBits << kBlockBits) + kLow;
        const int bb = ((b0 - kLow) >> kBlockBits << kBlockBits) + kLow;
        Candidates(channels_, allEntries_, br, bg, bb, blockSize,
                   [this](std::uint8_t index, int) { blockEntries_.push_back(index); });
        span = (std::uint64_t{first} << 9) | (blockEntries_.size() - first);
        blocks_[static_cast<std::size_t>(block)] = span;
    }
    return {blockEntries_.data() + (span >> 9), static_cast<std::size_t>(span & 0x1FFu)};
}

std::uint64_t ColourMatcher::Build(int cell) {
    const int cellSize = 1 << kCellBits;
    const int r0 = (cell >> (2 * kAxisBits)) * cellSize + kLow;
    const int g0 = ((cell >> kAxisBits) & (kAxisCells - 1)) * cellSize + kLow;
    const int b0 = (cell & (kAxisCells - 1)) * cellSize + kLow;
    const std::span<const std::uint8_t> entries = BlockEntries(r0, g0, b0);
    const std::size_t first = candidates_.size();
    Candidates(channels_, entries, r0, g0, b0, cellSize, [this](std::uint8_t i, int gap) {
        candidates_.push_back({gap, static_cast<std::int16_t>(channels_[0][i]),
                               static_cast<std::int16_t>(channels_[1][i]),
                               static_cast<std::int16_t>(channels_[2][i]), i});
    });
    // Closest first; equal gaps keep palette order.
    std::stable_sort(candidates_.begin() + static_cast<std::ptrdiff_t>(first), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.gap < b.gap; });
    const std::uint64_t count = candidates_.size() - first;
    const std::uint64_t span = (std::uint64_t{first} << 9) | count;
    cells_[static_cast<std::size_t>(cell)] = span;
    return span;
}

std::uint8_t ColourMatcher::Search(const Candidate* candidate, std::uint32_t count, int r, int g,
                                   int b) {
    int best = std::numeric_limits<int>::max();
    std::uint8_t bestIndex = candidate->index;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Candidate& c = candidate[i];
        // Every later entry is at least this far away; an equal one may still win a tie.
        if (c.gap > best) {
            break;
        }
        const int dr = r - c.r;
        const int dg = g - c.g;
        const int db = b - c.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best || (distance == best && c.index < bestIndex)) {
            best = distance;
            bestIndex = c.index;
        }
    }
    return bestIndex;
}

} // namespace kv::image
