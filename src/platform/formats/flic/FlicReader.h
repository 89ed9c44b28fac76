#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::formats {

enum class FlicKind { Fli, Flc };

// Header magic numbers and chunk kinds of an animation file.
inline constexpr std::uint16_t kFliMagic = 0xAF11;
inline constexpr std::uint16_t kFlcMagic = 0xAF12;
inline constexpr std::uint16_t kFlcDeepMagic = 0xAF44;       // more than 8 bits per pixel
inline constexpr std::uint16_t kFlcCompressedMagic = 0xAF30; // frames packed a second time
inline constexpr std::uint16_t kFlicFrameChunk = 0xF1FA;
inline constexpr std::uint16_t kFlicPrefixChunk = 0xF100;
inline constexpr std::size_t kFlicHeaderSize = 128;
inline constexpr std::size_t kFlicFrameHeaderSize = 16;

struct FlicHeader {
    FlicKind kind = FlicKind::Flc;
    std::uint16_t magic = 0;
    std::uint32_t fileSize = 0; // as stored; the real size may differ
    int frameCount = 0;         // without the ring frame
    int width = 0;
    int height = 0;
    int depth = 8;
    std::uint16_t flags = 0;
    std::uint32_t speed = 0; // as stored: jiffies (1/70 s) for FLI, milliseconds for FLC
    double speedMs = 0;      // milliseconds per frame, never below the file's smallest step
    std::uint32_t firstFrameOffset = 0;  // FLC only, 0 when absent
    std::uint32_t secondFrameOffset = 0; // FLC only, 0 when absent
};

struct FlicFrameEntry {
    std::uint64_t offset = 0; // of the frame chunk
    std::uint32_t size = 0;   // of the whole chunk, frame header included
    int chunkCount = 0;
    int delay = 0; // per-frame delay of FLC frames, 0 = use the header speed
};

// Size limits a reader accepts; a header beyond them is refused before anything is allocated.
struct FlicLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    int maxFrames = 65535;
};

// The header and the frame table of an FLI or FLC file. The table holds the frame chunks in
// file order; chunks of other kinds between frames (prefix, segment tables) are passed over.
class FlicReader {
public:
    // Reads the header and walks the frame chunks; on failure returns nothing and sets
    // `error` to a readable reason.
    static std::optional<FlicReader> Open(const ByteSource& source, std::string* error = nullptr,
                                          const FlicLimits& limits = {});

    const FlicHeader& Header() const { return header_; }
    const std::vector<FlicFrameEntry>& Frames() const { return frames_; }
    // The extra frame after the last one that turns the last picture back into the first.
    const std::optional<FlicFrameEntry>& RingFrame() const { return ringFrame_; }
    // True when a prefix chunk came before the first frame.
    bool HasPrefix() const { return hasPrefix_; }

    // The bytes of one frame chunk (header included), read from `source`.
    static std::optional<std::vector<std::uint8_t>> ReadFrame(const ByteSource& source,
                                                              const FlicFrameEntry& entry);

private:
    FlicHeader header_;
    std::vector<FlicFrameEntry> frames_;
    std::optional<FlicFrameEntry> ringFrame_;
    bool hasPrefix_ = false;
};

// A reader for frames of `header`'s size is bounded by this many bytes per frame chunk.
std::uint64_t FlicFrameSizeLimit(const FlicHeader& header);

} // namespace kv::formats
