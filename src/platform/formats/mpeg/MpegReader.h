#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kv::formats {

// The video sequence header (and, for MPEG-2, its sequence extension).
struct MpegVideoInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t aspectRatioCode = 0;
    std::uint8_t frameRateCode = 0;
    double frameRate = 0.0;    // frames per second; 0 for a reserved code
    std::uint32_t bitRate = 0; // bits per second; 0 when variable or unknown
    bool mpeg2 = false;

    // Width over height of the shown picture; 0 when the code is reserved.
    double DisplayAspectRatio() const;
};

// The first audio frame header.
struct MpegAudioInfo {
    std::uint8_t version = 1; // 1, 2, or 25 for 2.5
    std::uint8_t layer = 0;   // 1, 2 or 3
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
    std::uint32_t bitRate = 0;        // bits per second; 0 for free format
    std::uint16_t bitsPerSample = 16; // what the decoder delivers
};

enum class MpegStreamKind { Program, Video, Audio };
// Where the duration came from: the number of coded pictures over the frame rate when the
// file has video, else the timestamps, the mux rate or the bit rate.
enum class MpegDurationSource { None, PictureCount, Timestamps, MuxRate, BitRate };

struct MpegInfo {
    MpegStreamKind kind = MpegStreamKind::Program;
    bool mpeg2System = false; // MPEG-2 pack headers
    std::optional<MpegVideoInfo> video;
    std::optional<MpegAudioInfo> audio;
    double durationSeconds = 0.0;
    MpegDurationSource durationSource = MpegDurationSource::None;
    std::uint32_t muxRate = 0; // bytes per second, from the first pack header
    std::uint64_t fileSize = 0;

    // The movie description the information panel shows for an MPEG file.
    std::uint32_t compressionType = 0; // "MPEG"
    std::string compressorName;        // "MPEG-1 Video" or "MPEG-2 Video"; empty without video
    std::uint16_t depth = 24;
    std::uint64_t frameCount = 0; // coded pictures of the video stream (field pairs as one)
    std::uint64_t dataSize = 0;   // the file size
};

struct MpegResult {
    std::optional<MpegInfo> info;
    std::string error;
};

// Reads an MPEG-1 or MPEG-2 program stream or elementary stream. A file with video is read
// through once, in blocks of kMpegReadBlock, to count its pictures; the headers come from the
// first kMpegScanWindow bytes of an elementary stream, or from the first payload bytes of a
// program stream's first video and audio streams.
MpegResult ReadMpeg(const ByteSource& source);

inline constexpr std::uint64_t kMpegScanWindow = 256 * 1024;
inline constexpr std::size_t kMpegReadBlock = 4 * 1024 * 1024;

} // namespace kv::formats
