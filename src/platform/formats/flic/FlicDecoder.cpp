/*
 * Plays an animation's frames into one canvas and palette that are updated in place. Open builds a
 * FlicReader over the source, and DecodeNext picks a frame entry from it and hands it to
 * ApplyFrame, which loads the frame's bytes and sends each chunk to its decoder. SeekTo is
 * repeated DecodeNext, after a Restart when the target lies behind. Since a frame builds on what
 * is already there, current_, pixels_ and palette_ must change together, as Restart and Restore
 * do.
 */
#include "platform/formats/flic/FlicDecoder.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <string>

namespace kv::formats {

namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

// Names are needed only for error messages. Black chunks have none because DecodeBlack returns no
// result and so cannot fail.
const char* ChunkName(std::uint16_t type) {
    switch (type) {
    case kFlicColour256:
    case kFlicColour64:
        return "colour";
    case kFlicByteRun:
        return "run-length picture";
    case kFlicDeltaFli:
        return "FLI change";
    case kFlicDeltaFlc:
        return "FLC change";
    case kFlicCopy:
        return "raw picture";
    default:
        return "unknown";
    }
}

} // namespace

FlicDecoder::FlicDecoder(std::unique_ptr<ByteSource> source, FlicReader reader)
    : source_(std::move(source)), reader_(std::move(reader)) {
    // Width() and Height() ask reader_, so the canvas can be sized only once that member is
    // initialised.
    pixels_.assign(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()), 0);
}

std::unique_ptr<FlicDecoder> FlicDecoder::Open(std::unique_ptr<ByteSource> source,
                                               std::string* error, const FlicLimits& limits) {
    if (!source) {
        Fail(error, "no file");
        return nullptr;
    }
    auto reader = FlicReader::Open(*source, error, limits);
    if (!reader) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. Moving the pointer leaves
    // the ByteSource object itself at the same address.
    return std::unique_ptr<FlicDecoder>(new FlicDecoder(std::move(source), std::move(*reader)));
}

void FlicDecoder::Restart() {
    current_ = -1;
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    palette_.fill(FlicColour{});
    changed_.reset();
}

bool FlicDecoder::DecodeNext(std::string* error) {
    const int last = FrameCount() - 1;
    if (current_ == last) {
        // The ring frame is applied over the last picture without a restart and is numbered 0, so
        // after it decoding goes on with frame 1.
        if (const auto& ring = reader_.RingFrame()) {
            return ApplyFrame(*ring, 0, error);
        }
        // Sets current_ to -1, which makes `next` 0 below.
        Restart();
    }
    const int next = current_ + 1;
    return ApplyFrame(reader_.Frames()[static_cast<std::size_t>(next)], next, error);
}

bool FlicDecoder::SeekTo(int frame, std::string* error) {
    if (frame < 0 || frame >= FrameCount()) {
        return Fail(error, "no frame " + std::to_string(frame));
    }
    // Going from frame 7 to 3 clears the canvas and decodes 0, 1, 2 and 3. Going from 3 to 7
    // decodes only 4 to 7. Asking for the current frame decodes nothing.
    if (frame < current_) {
        Restart();
    }
    while (current_ != frame) {
        if (!DecodeNext(error)) {
            return false;
        }
    }
    return true;
}

bool FlicDecoder::ApplyFrame(const FlicFrameEntry& entry, int number, std::string* error) {
    const std::string where = "frame " + std::to_string(number + 1);
    frameBytes_.resize(entry.size);
    // A read failure leaves through Fail, not the lambda below, so the canvas, current_ and
    // changed_ keep their values.
    if (!source_->ReadExact(entry.offset, frameBytes_.data(), frameBytes_.size())) {
        return Fail(error, where + " could not be read");
    }
    const std::span<const std::uint8_t> frame(frameBytes_);
    FlicCanvasView canvas{pixels_.data(), Width(), Height()};
    // Collects over all colour chunks of this frame and replaces changed_ at the end, so bits from
    // the previous frame do not linger.
    std::bitset<256> changed;
    // A damaged frame still counts as shown, as far as it could be decoded.
    const auto fail = [&](const std::string& reason) {
        current_ = number;
        changed_ = changed;
        return Fail(error, where + reason);
    };
    std::size_t at = kFlicFrameHeaderSize;
    for (int chunk = 0; chunk < entry.chunkCount; ++chunk) {
        if (frame.size() - at < 6) {
            return fail(" ends inside its chunk list");
        }
        const std::uint32_t size = GetU32LE(frame.data() + at);
        const std::uint16_t type = GetU16LE(frame.data() + at + 4);
        // The size includes the 6 header bytes, so anything smaller would make size - 6 wrap
        // around. Comparing with the bytes left avoids an overflow that at + size could have.
        if (size < 6 || size > frame.size() - at) {
            return fail(" has a damaged chunk");
        }
        const auto data = frame.subspan(at + 6, size - 6);
        FlicChunkResult result = FlicChunkResult::Ok;
        switch (type) {
        case kFlicColour256:
            result = DecodeColourChunk(data, false, palette_, changed);
            break;
        case kFlicColour64:
            result = DecodeColourChunk(data, true, palette_, changed);
            break;
        case kFlicByteRun:
            result = DecodeByteRun(data, canvas);
            break;
        case kFlicDeltaFli:
            result = DecodeDeltaFli(data, canvas);
            break;
        case kFlicDeltaFlc:
            result = DecodeDeltaFlc(data, canvas);
            break;
        case kFlicCopy:
            result = DecodeCopy(data, canvas);
            break;
        case kFlicBlack:
            DecodeBlack(canvas);
            break;
        default:
            break; // postage stamps and kinds this player does not show
        }
        if (result == FlicChunkResult::Truncated) {
            return fail(std::string(": ") + ChunkName(type) + " data ends early");
        }
        if (result == FlicChunkResult::Damaged) {
            return fail(std::string(": ") + ChunkName(type) + " data is damaged");
        }
        // Moves by the stored size, not by what the decoder consumed, so unused bytes at a chunk's
        // end are passed over. A chunk of size 20 has 14 data bytes, and the next starts 20
        // further on.
        at += size;
    }
    current_ = number;
    changed_ = changed;
    return true;
}

FlicFrameState FlicDecoder::Snapshot() const {
    return {current_, pixels_, palette_};
}

bool FlicDecoder::Restore(const FlicFrameState& state) {
    // The sizes must match because the chunk decoders write through pixels_ using Width() and
    // Height(). Frame -1 is accepted as the state before any decode.
    if (state.pixels.size() != pixels_.size() || state.frame < -1 || state.frame >= FrameCount()) {
        return false;
    }
    current_ = state.frame;
    pixels_ = state.pixels;
    palette_ = state.palette;
    // No frame was decoded, so there are no changed colours to report.
    changed_.reset();
    return true;
}

} // namespace kv::formats
