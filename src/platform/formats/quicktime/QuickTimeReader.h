#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::formats {

// The error a movie open reports for a QuickTime VR movie, which the default handler cannot play.
inline constexpr std::int32_t kQtVrOpenError = -2053;

// The image description of the video track (first entry of its sample description table).
// Codes are kept in file order, lowest byte first, so FourCCChars gives their text.
struct QtImageDescription {
    std::uint32_t compressionType = 0;
    std::string compressorName; // Mac Roman decoded to UTF-8
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t depth = 0;
    std::uint32_t horizontalResolution = 0; // 16.16 fixed-point dots per inch
    std::uint32_t verticalResolution = 0;
    std::uint32_t dataSize = 0;
    std::uint16_t frameCount = 0; // frames per sample, as stored
};

// The sound description of the sound track.
struct QtSoundDescription {
    std::uint32_t compressionType = 0;
    std::uint16_t channels = 0;
    std::uint16_t sampleSize = 0; // bits
    std::uint32_t sampleRate = 0; // 16.16 fixed-point samples per second (at most 65535.99)
    double rateHz = 0.0;          // samples per second, also above what 16.16 holds
    // Version 1 descriptions of compressed sound: samples of one packet, bytes of one packet
    // of all channels; 0 when not stored.
    std::uint32_t samplesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;

    double SampleRateHz() const { return rateHz; }
};

struct QtTrack {
    std::uint32_t handlerType = 0; // media handler of the track: 'vide', 'soun', ...
    std::uint32_t mediaTimeScale = 0;
    std::uint64_t mediaDuration = 0;
    std::uint64_t sampleCount = 0; // from the time-to-sample table, else the sample size table
    std::uint64_t sampleBytes = 0; // bytes of all samples of the track, at most chunkBytes
    bool hasSampleSizes = false;
    std::vector<std::uint64_t> chunkOffsets; // from the chunk offset table (32 or 64 bits)
    std::uint64_t chunkBytes = 0; // bytes from each chunk to the next one or its data's end
    std::optional<QtImageDescription> image;
    std::optional<QtSoundDescription> sound;
};

// One item of the movie's user data: its type ('\xA9cpy', 'name', ...) and its text.
struct QtUserDataItem {
    std::uint32_t type = 0;
    std::string text; // first text of an international item, else the whole payload; UTF-8
};

struct QuickTimeInfo {
    std::uint32_t timeScale = 0;
    std::uint64_t duration = 0; // in time-scale units
    std::vector<QtTrack> tracks;
    std::optional<QtImageDescription> video; // of the first video track
    std::optional<QtSoundDescription> sound; // of the first sound track
    std::uint64_t frameCount = 0;            // samples of the first video track
    std::uint64_t movieDataSize = 0;         // bytes of sample data of the whole movie
    std::uint64_t mdatBytes = 0;             // payload bytes of all media data atoms
    std::vector<QtUserDataItem> userData;
    bool isVr = false;
    std::int32_t openError = 0; // kQtVrOpenError for a VR movie, else 0

    // Duration in seconds; 0 when the time scale is 0.
    double Seconds() const;
};

struct QuickTimeResult {
    std::optional<QuickTimeInfo> info;
    std::string error; // why the file cannot be read, when info is empty
};

// Reads the movie header atoms of a QuickTime movie; only atom headers, the movie header
// and the tables it needs are read, never the media data.
QuickTimeResult ReadQuickTime(const ByteSource& source);

// An image description as stored (a sample description entry of a video track, or the one a
// picture carries): size, compression type, ... depth.
std::optional<QtImageDescription> ParseImageDescription(std::span<const std::uint8_t> entry);

// How many user data items of `type` the movie has.
std::size_t CountUserDataType(const QuickTimeInfo& info, std::uint32_t type);
// The text of the `index`-th (1-based) user data item of `type`, or nothing.
std::optional<std::string> GetMovieUserData(const QuickTimeInfo& info, std::uint32_t type,
                                            std::size_t index = 1);
// The first user data type after `type` in file order (0 starts at the beginning); 0 at the end.
std::uint32_t GetNextUserDataType(const QuickTimeInfo& info, std::uint32_t type);

// Mac Roman text (the encoding of names and user data in movies) as UTF-8.
std::string MacRomanToUtf8(const std::uint8_t* bytes, std::size_t count);

} // namespace kv::formats
