/*
 * Keeps sample numbers as runs that stay sorted and separate, because Add trims overlaps and
 * merges neighbours before it appends. Both lookups rely on that order for their binary searches,
 * and IsKey builds on the forward one.
 */
#include "platform/formats/avi/KeyFrameList.h"

#include <algorithm>

namespace kv::formats {

void KeyFrameList::Add(std::int64_t first, std::int64_t count) {
    if (count <= 0) {
        return;
    }
    if (!runs_.empty()) {
        Run& last = runs_.back();
        const std::int64_t lastEnd = last.first + last.count;
        if (first < lastEnd) {
            // Out of order or overlapping: keep only what extends the list.
            const std::int64_t end = first + count;
            if (end <= lastEnd) {
                return;
            }
            // With [10, 15) stored, adding first 12 and count 6 gives end 18, so only [15, 18) is
            // new and the run grows to 8 samples.
            count = end - lastEnd;
            first = lastEnd;
        }
        if (first == lastEnd) {
            last.count += count;
            return;
        }
    }
    runs_.push_back({first, count});
}

KeyFrameList KeyFrameList::All(std::int64_t first, std::int64_t count) {
    KeyFrameList list;
    list.Add(first, count);
    return list;
}

std::int64_t KeyFrameList::NextAtOrAfter(std::int64_t position) const {
    // First run that ends after the position.
    const auto run =
        std::upper_bound(runs_.begin(), runs_.end(), position,
                         [](std::int64_t p, const Run& r) { return p < r.first + r.count; });
    if (run == runs_.end()) {
        return -1;
    }
    // A position inside the run is its own answer; one in the gap before it moves up to the run's
    // start.
    return std::max(position, run->first);
}

std::int64_t KeyFrameList::PreviousAtOrBefore(std::int64_t position) const {
    // Last run that starts at or before the position.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), position,
                                        [](std::int64_t p, const Run& r) { return p < r.first; });
    if (after == runs_.begin()) {
        return -1;
    }
    const Run& run = *(after - 1);
    // A position past the run falls back to its last sample: run [10, 15) answers 14 for 20.
    return std::min(position, run.first + run.count - 1);
}

bool KeyFrameList::IsKey(std::int64_t position) const {
    // Without the sign test, -1 would equal the lookup's "none" result and pass as a key.
    return position >= 0 && NextAtOrAfter(position) == position;
}

std::int64_t KeyFrameList::KeyCount() const {
    std::int64_t total = 0;
    for (const Run& run : runs_) {
        total += run.count;
    }
    return total;
}

} // namespace kv::formats
