#pragma once

#include "platform/formats/avi/KeyFrameList.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/wav/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::formats {

// The 'avih' record as stored.
struct AviMainHeader {
    std::uint32_t microSecPerFrame = 0;
    std::uint32_t maxBytesPerSec = 0;
    std::uint32_t paddingGranularity = 0;
    std::uint32_t flags = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t initialFrames = 0;
    std::uint32_t streams = 0;
    std::uint32_t suggestedBufferSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The file as the AVI file library describes it (AviReader.cpp says where each value comes
// from). Rate ÷ scale is frames per second; length is in those units.
struct AviFileInfo {
    std::uint32_t maxBytesPerSec = 0;
    std::uint32_t flags = 0;
    std::uint32_t caps = 0;
    std::uint32_t streams = 0;
    std::uint32_t suggestedBufferSize = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    std::uint32_t editCount = 0;
    std::string fileType;

    static constexpr std::uint32_t kHasIndex = 0x10;
    static constexpr std::uint32_t kMustUseIndex = 0x20;
    static constexpr std::uint32_t kIsInterleaved = 0x100;
    static constexpr std::uint32_t kCanRead = 0x1;
};

struct AviRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

// A stream header ('strh') with its name ('strn').
struct AviStreamInfo {
    std::uint32_t type = 0; // "vids", "auds", "txts", "mids"
    std::uint32_t handler = 0;
    std::uint32_t flags = 0;
    std::uint16_t priority = 0;
    std::uint16_t language = 0;
    std::uint32_t initialFrames = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t suggestedBufferSize = 0;
    std::int32_t quality = -1; // 0 to 10000, -1 for the default
    std::uint32_t sampleSize = 0;
    AviRect frame;
    std::uint32_t editCount = 0;
    std::uint32_t formatChangeCount = 0;
    std::string name; // at most 63 characters, like the library's fixed field
};

// The stored bitmap information header of a video stream.
struct BitmapInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

enum class AviIndexKind {
    None,    // no index: every sample counts as a key sample
    Legacy,  // the 'idx1' chunk
    OpenDml, // 'indx' super index and its 'ix##' chunks
};

struct AviStream {
    AviStreamInfo info;
    std::vector<std::uint8_t> format; // the 'strf' bytes (up to a bound)
    BitmapInfoHeader video;           // filled for "vids"
    WaveFormat audio;                 // filled for "auds"
    KeyFrameList keyFrames;           // stream positions: the first sample is at Start()
    AviIndexKind indexKind = AviIndexKind::None;
    std::int64_t indexedSamples = 0; // samples the index lists
    std::uint64_t dataBytes = 0;     // bytes of the chunks the index lists

    bool IsVideo() const;
    bool IsAudio() const;
    std::int64_t Start() const { return info.start; }
    std::int64_t Length() const { return info.length; }
    // The first `size` bytes of the format, zero-filled past what the file holds.
    std::vector<std::uint8_t> ReadFormat(std::size_t size) const;
    // The sample that `flags` asks for from `position`; -1 when there is none.
    std::int64_t FindSample(std::int64_t position, std::uint32_t flags) const;
    // Milliseconds of a sample from the stream's scale and rate, rounded; 0 for a zero rate.
    std::int64_t SampleToTime(std::int64_t sample) const;
    std::int64_t TimeToSample(std::int64_t ms) const;

    static constexpr std::uint32_t kFindNext = 0x1;
    static constexpr std::uint32_t kFindPrev = 0x4;
    static constexpr std::uint32_t kFindKey = 0x10;
    static constexpr std::uint32_t kFindAny = 0x20;
};

enum class AviError {
    None,
    BadFormat, // damaged or not an AVI file
    NoHandler, // a RIFF file of another kind
    FileOpen,
    FileRead,
};

struct AviFile {
    AviMainHeader mainHeader;
    AviFileInfo info;
    std::vector<AviStream> streams;
    std::uint32_t dmlTotalFrames = 0; // from the OpenDML extended header, 0 when absent
    int riffParts = 0;                // 1 plus the 'AVIX' continuation parts
    std::uint64_t moviBytes = 0;      // the first data list's contents, as far as the file holds
    bool hasLegacyIndex = false;
    bool indexCapped = false; // the index was longer than the reader keeps
};

struct AviReadResult {
    AviFile file;
    AviError code = AviError::None;
    std::string error; // empty when the file was read

    bool ok() const { return code == AviError::None; }
};

AviReadResult OpenAviFile(const ByteSource& source);
AviReadResult OpenAviFile(const std::string& path);

inline constexpr const char* kAviFileType = "Audio/Visual Interleaved";

} // namespace kv::formats
