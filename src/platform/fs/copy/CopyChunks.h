#pragma once

#include <cstdint>

namespace kv::fs {

// Files from this size on are copied in blocks and show their progress block by block;
// smaller ones in one step.
inline constexpr std::int64_t kChunkedCopyThreshold = 65000;
// The block of the stepwise copy: the rest (length modulo the block) goes first, then whole
// blocks.
inline constexpr std::int64_t kProgressBlockBytes = 65534;
// The most a copy moves between two looks at Cancel (less on a disk that makes it wait).
inline constexpr std::int64_t kMaxCopyChunkBytes = 8 * 1024 * 1024;
// The progress window's blocks.
inline constexpr int kProgressBlockCount = 26;

struct ChunkPlan {
    bool chunked = false;    // false: one plain step of the whole length
    std::int64_t blocks = 0; // whole blocks of kProgressBlockBytes
    std::int64_t rest =
        0; // the first, shorter step (0 when the length is a whole number of blocks)
};

// How a file of `length` bytes is stepped through.
ChunkPlan PlanChunkedCopy(std::int64_t length);

// The progress blocks lit after `done` of `total` bytes: floor(done × 26 ÷ total), never more
// than 26; all 26 when the total is 0.
int LitBlocks(std::int64_t done, std::int64_t total);

// The same as a percentage, floor(done × 100 ÷ total); 100 when the total is 0.
int PercentDone(std::int64_t done, std::int64_t total);

} // namespace kv::fs
