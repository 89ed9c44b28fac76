/*
 * Reads the layout of a RIFF WAVE file and converts between its data bytes, samples and
 * milliseconds. ReadWaveFile checks the 12-byte file header, then ScanChunks collects the format,
 * data and fact chunks in whatever order they come, noting in Found what was seen so that the
 * right error can be chosen. Sample data is located and measured but not loaded. The WaveFile
 * methods work from those stored values, and divisions by a zero rate or block size from the file
 * are avoided.
 */
#include "platform/formats/wav/WavReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/core/Riff.h"

#include <algorithm>

namespace kv::formats {

namespace {

constexpr std::uint32_t kRiff = MakeFourCC("RIFF");
constexpr std::uint32_t kWave = MakeFourCC("WAVE");
constexpr std::uint32_t kFmt = MakeFourCC("fmt ");
constexpr std::uint32_t kData = MakeFourCC("data");
constexpr std::uint32_t kFact = MakeFourCC("fact");
// A format record is 16 bytes plus at most 2 + 65535 extra bytes.
constexpr std::uint64_t kMaxFormatBytes = 18 + 65535;
constexpr std::size_t kMaxChunks = 100'000;

// value * multiplier / divisor rounded to the nearest, 0 for a zero divisor, saturating.
std::uint64_t ScaleRounded(std::uint64_t value, std::uint64_t multiplier, std::uint64_t divisor) {
    if (divisor == 0) {
        return 0;
    }
    __extension__ using Wide = unsigned __int128;
    const Wide result = (static_cast<Wide>(value) * multiplier + divisor / 2) / divisor;
    return result > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(result);
}

// A format chunk that was present but unparsable is kept apart from a missing one, because
// ReadWaveFile reports them differently.
struct Found {
    bool format = false;
    bool formatTooShort = false;
    bool data = false;
};

void ScanChunks(const ByteSource& source, std::uint64_t begin, std::uint64_t end, WaveFile& wave,
                Found& found) {
    WalkRiffChunks(
        source, begin, end,
        [&](const RiffChunk& chunk) {
            // The first format chunk that parses wins; after an unusable one, a later chunk still
            // gets its chance.
            if (chunk.id == kFmt && !found.format) {
                const std::uint64_t size = std::min(chunk.size, kMaxFormatBytes);
                if (auto bytes = source.ReadBlock(chunk.dataOffset, size, kMaxFormatBytes)) {
                    if (ParseWaveFormat(*bytes, wave.format)) {
                        found.format = true;
                    } else {
                        found.formatTooShort = true;
                    }
                }
            } else if (chunk.id == kData && !found.data) {
                found.data = true;
                wave.dataOffset = chunk.dataOffset;
                wave.dataBytes = chunk.size;
                std::uint8_t sizeField[4];
                // The size field lies in the 4 bytes before the payload. It is read again because
                // the walker may have cut chunk.size to the bytes present, while declaredBytes
                // should keep the stated value.
                wave.declaredBytes = source.ReadExact(chunk.dataOffset - 4, sizeField, 4)
                                         ? GetU32LE(sizeField)
                                         : chunk.size;
                wave.truncated = chunk.truncated || wave.declaredBytes > chunk.size;
            } else if (chunk.id == kFact && !wave.hasFactSamples && chunk.size >= 4) {
                std::uint8_t count[4];
                if (source.ReadExact(chunk.dataOffset, count, 4)) {
                    wave.hasFactSamples = true;
                    wave.factSamples = GetU32LE(count);
                }
            }
            // Stops the walk once all three chunks are known. A file without a fact chunk is
            // walked to its end or to the chunk limit.
            return !(found.format && found.data && wave.hasFactSamples);
        },
        kMaxChunks);
}

} // namespace

std::uint64_t WaveFile::Samples() const {
    if (format.IsPcm() && format.blockAlign > 0) {
        // Whole blocks only: 176403 bytes with 4-byte blocks give 44100 samples, and the 3 spare
        // bytes are dropped.
        return dataBytes / format.blockAlign;
    }
    // Compressed sound has no fixed bytes per sample, so the stored count is preferred and the
    // average byte rate below serves as an estimate.
    if (hasFactSamples && !format.IsPcm()) {
        return factSamples;
    }
    return ScaleRounded(dataBytes, format.samplesPerSec, format.avgBytesPerSec);
}

std::uint64_t WaveFile::LengthMilliseconds() const {
    // Uses the sample count where it is dependable, and otherwise goes directly from bytes to
    // time, which avoids rounding twice.
    if (format.samplesPerSec > 0 && (format.IsPcm() || hasFactSamples)) {
        return ScaleRounded(Samples(), 1000, format.samplesPerSec);
    }
    return ScaleRounded(dataBytes, 1000, format.avgBytesPerSec);
}

std::uint64_t WaveFile::BytesForMilliseconds(std::uint64_t ms) const {
    std::uint64_t bytes = ScaleRounded(ms, format.avgBytesPerSec, 1000);
    if (format.blockAlign > 1) {
        // Rounds down to a block boundary so that a position does not fall inside a frame. At
        // 44100 bytes per second with 4-byte blocks, 5 ms gives 221 bytes and then 220.
        bytes -= bytes % format.blockAlign;
    }
    return std::min(bytes, dataBytes);
}

WaveReadResult ReadWaveFile(const ByteSource& source) {
    WaveReadResult result;
    std::uint8_t head[12];
    if (!source.ReadExact(0, head, sizeof head)) {
        // A file too short for the header is reread for its first 4 bytes, to tell a cut-off RIFF
        // file from something else entirely.
        result.error = source.Size() >= 4 && source.ReadExact(0, head, 4) && GetU32LE(head) == kRiff
                           ? "truncated header"
                           : "not a RIFF WAVE file";
        return result;
    }
    if (GetU32LE(head) != kRiff || GetU32LE(head + 8) != kWave) {
        result.error = "not a RIFF WAVE file";
        return result;
    }
    // The whole file is walked, not just the stated RIFF size: streaming writers leave that size
    // short or zero while the chunks still follow.
    Found found;
    ScanChunks(source, 12, source.Size(), result.file, found);
    // Both chunks are required, and a missing format is reported first. The file fields may be
    // partly filled when error is set.
    if (!found.format) {
        result.error = found.formatTooShort ? "truncated format chunk" : "no format chunk";
    } else if (!found.data) {
        result.error = "no data chunk";
    }
    return result;
}

WaveReadResult ReadWaveFile(const std::string& path) {
    std::string error;
    const auto source = FileSource::Open(path, &error);
    if (!source) {
        WaveReadResult result;
        result.error = error;
        return result;
    }
    return ReadWaveFile(*source);
}

} // namespace kv::formats
