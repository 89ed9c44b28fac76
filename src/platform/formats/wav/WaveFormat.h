#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::formats {

// A stored wave format record: the 16 bytes every file has, the size of the extra part that
// follows, and the extra bytes themselves (kept for the compressed formats that need them).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;     // as stored after the 16 bytes (0 when absent)
    std::vector<std::uint8_t> extra; // the extra bytes really present, at most extraSize
    std::size_t storedSize = 0;      // bytes the record had in the file

    bool IsPcm() const { return formatTag == kPcm; }
    // "pcm" or the tag in decimal, the answer a status query for the format tag gives.
    std::string TagText() const;
    // Samples per block stored in the extra bytes by the block-coded formats that keep it
    // there; 0 when the format has none or the bytes are missing.
    std::uint16_t StoredSamplesPerBlock() const;
    // The real tag of an extensible record (the first two bytes of its sub-format); else the tag.
    std::uint16_t EffectiveTag() const;

    static constexpr std::uint16_t kPcm = 1;
    static constexpr std::uint16_t kExtensible = 0xFFFE;
};

// Reads a format record from the bytes of a format chunk. Fields beyond the bytes present
// read as 0 (old 14-byte records have no bits per sample). False when fewer than 14 bytes.
bool ParseWaveFormat(std::span<const std::uint8_t> bytes, WaveFormat& format);

} // namespace kv::formats
