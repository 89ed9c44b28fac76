#pragma once

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/wav/WaveFormat.h"

#include <cstdint>
#include <string>

namespace kv::formats {

// What a wave device reports about an open RIFF WAVE file, from its headers alone.
struct WaveFile {
    WaveFormat format;
    std::uint64_t dataOffset = 0;    // first byte of the sample data
    std::uint64_t dataBytes = 0;     // sample bytes really present
    std::uint64_t declaredBytes = 0; // sample bytes the data chunk claims
    bool truncated = false;          // the data chunk runs past the end of the file
    bool hasFactSamples = false;
    std::uint32_t factSamples = 0; // sample frames stored by compressed files

    // Sample frames of the data: whole blocks for PCM, the stored count for compressed data,
    // else estimated from the byte rate.
    std::uint64_t Samples() const;
    // Playing time of the data in milliseconds, rounded to the nearest.
    std::uint64_t LengthMilliseconds() const;
    // Byte position of a time, for seeking in the data.
    std::uint64_t BytesForMilliseconds(std::uint64_t ms) const;
};

struct WaveReadResult {
    WaveFile file;
    std::string error; // empty when the file was read

    bool ok() const { return error.empty(); }
};

WaveReadResult ReadWaveFile(const ByteSource& source);
WaveReadResult ReadWaveFile(const std::string& path);

} // namespace kv::formats
