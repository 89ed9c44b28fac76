#pragma once

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/flic/FlicChunks.h"
#include "platform/formats/flic/FlicReader.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::formats {

// The picture and colours after some frame; the player keeps these to step back quickly.
struct FlicFrameState {
    int frame = -1;
    std::vector<std::uint8_t> pixels;
    FlicPalette palette{};
};

// Decodes an FLI or FLC file frame by frame into one 8-bit canvas and a 256-colour palette.
// Frames depend on the frames before them, so decoding only moves forward; Restart or
// Restore go back.
class FlicDecoder {
public:
    // Opens the animation in `source`; on failure returns null and sets `error`.
    static std::unique_ptr<FlicDecoder> Open(std::unique_ptr<ByteSource> source,
                                             std::string* error = nullptr,
                                             const FlicLimits& limits = {});

    const FlicHeader& Header() const { return reader_.Header(); }
    const FlicReader& Reader() const { return reader_; }
    int FrameCount() const { return reader_.Header().frameCount; }
    int Width() const { return reader_.Header().width; }
    int Height() const { return reader_.Header().height; }

    // The frame the canvas shows, -1 before the first decode.
    int CurrentFrame() const { return current_; }
    // Decodes the frame after the current one; after the last frame that is frame 0 again
    // (through the ring frame when the file has one). A damaged frame is decoded as far as
    // it goes and becomes the current frame; then the result is false and `error` says why.
    bool DecodeNext(std::string* error = nullptr);
    // Decodes forward (from the start when needed) until `frame` is on the canvas.
    bool SeekTo(int frame, std::string* error = nullptr);
    // Back to the state before frame 0: black canvas, black palette.
    void Restart();

    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    const FlicPalette& Palette() const { return palette_; }
    // Palette entries whose colour the last decoded frame changed.
    const std::bitset<256>& ChangedColours() const { return changed_; }

    FlicFrameState Snapshot() const;
    // Puts a state taken from this decoder back on the canvas; false when it does not fit.
    bool Restore(const FlicFrameState& state);

private:
    FlicDecoder(std::unique_ptr<ByteSource> source, FlicReader reader);
    bool ApplyFrame(const FlicFrameEntry& entry, int number, std::string* error);

    std::unique_ptr<ByteSource> source_;
    FlicReader reader_;
    int current_ = -1;
    std::vector<std::uint8_t> pixels_;
    FlicPalette palette_{};
    std::bitset<256> changed_;
    std::vector<std::uint8_t> frameBytes_;
};

} // namespace kv::formats
