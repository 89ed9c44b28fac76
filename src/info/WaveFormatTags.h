#pragma once

#include <QString>
#include <cstdint>

namespace kv::info {

// The values of a wave format as the information lines show them.
struct WaveFormatFacts {
    QString name;
    std::int64_t bits = 0;
    std::int64_t blockAlign = 0;
    std::int64_t avgBytesPerSec = 0;
    std::int64_t samplesPerBlock = 0; // shown only when not 0
};

// Names the format tag and puts in the values that the format fixes: the bits of the coded
// samples, and for some formats the block alignment, the byte rate and the samples per
// block. `bits`, `blockAlign` and `avgBytesPerSec` are what the caller has so far; a value
// the format does not fix stays as given. An unknown tag is "UNKNOWN" and keeps them all.
// A block too short for its headers has no samples per block (0), never a negative count.
WaveFormatFacts ApplyWaveFormatTag(std::uint32_t tag, std::uint32_t channels,
                                   std::uint32_t samplesPerSec, std::int64_t bits,
                                   std::int64_t blockAlign, std::int64_t avgBytesPerSec);

} // namespace kv::info
