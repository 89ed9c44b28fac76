#include "platform/fs/copy/CopyChunks.h"

#include <algorithm>

namespace kv::fs {

ChunkPlan PlanChunkedCopy(std::int64_t length) {
    ChunkPlan plan;
    if (length < kChunkedCopyThreshold) {
        return plan;
    }
    plan.chunked = true;
    plan.blocks = length / kProgressBlockBytes;
    plan.rest = length - plan.blocks * kProgressBlockBytes;
    return plan;
}

namespace {

int Scaled(std::int64_t done, std::int64_t total, int scale) {
    if (total <= 0) {
        return scale;
    }
    done = std::clamp<std::int64_t>(done, 0, total);
    // done × scale stays far inside 64 bits for any file size a volume can hold.
    return static_cast<int>(done * scale / total);
}

} // namespace

int LitBlocks(std::int64_t done, std::int64_t total) {
    return Scaled(done, total, kProgressBlockCount);
}

int PercentDone(std::int64_t done, std::int64_t total) {
    return Scaled(done, total, 100);
}

} // namespace kv::fs
