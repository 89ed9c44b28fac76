#pragma once

#include <cstdint>
#include <vector>

namespace kv::formats {

// The key samples of one stream as sorted runs of consecutive sample numbers, so a stream
// whose every frame is a key frame costs one run and a lookup is a binary search.
class KeyFrameList {
public:
    // Adds samples [first, first + count); calls must come in increasing sample order.
    void Add(std::int64_t first, std::int64_t count);
    // Every sample of [first, first + count) is a key sample.
    static KeyFrameList All(std::int64_t first, std::int64_t count);

    // The first key sample at or after `position`, the last at or before it; -1 when none.
    std::int64_t NextAtOrAfter(std::int64_t position) const;
    std::int64_t PreviousAtOrBefore(std::int64_t position) const;
    bool IsKey(std::int64_t position) const;
    std::int64_t KeyCount() const;
    bool empty() const { return runs_.empty(); }

private:
    struct Run {
        std::int64_t first;
        std::int64_t count;
    };
    std::vector<Run> runs_;
};

} // namespace kv::formats
