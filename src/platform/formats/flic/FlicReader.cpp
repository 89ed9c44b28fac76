/*
 * Turns the head of an FLI or FLC animation into a checked header and a table of where its frames
 * lie, without decoding a picture. Open has ParseHeader validate the 128-byte header first,
 * because the frame count and canvas size it yields bound the walk that follows. The walk then
 * hops from chunk to chunk by their stored sizes, reading just the chunk and frame heads. Entries
 * keep file offsets, not bytes, so ReadFrame must be given the same source that Open walked.
 */
#include "platform/formats/flic/FlicReader.h"

#include "platform/formats/core/Bytes.h"

#include <array>

namespace kv::formats {

namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) {
        *error = reason;
    }
    return false;
}

struct ChunkHead {
    std::uint32_t size = 0;
    std::uint16_t type = 0;
};

// Six bytes, little-endian: a 32-bit size that counts these six bytes too, then a 16-bit type.
// Nothing comes back when the source ends first.
std::optional<ChunkHead> ReadChunkHead(const ByteSource& source, std::uint64_t offset) {
    std::array<std::uint8_t, 6> bytes{};
    if (!source.ReadExact(offset, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    return ChunkHead{GetU32LE(bytes.data()), GetU16LE(bytes.data() + 4)};
}

bool ParseHeader(const ByteSource& source, const FlicLimits& limits, FlicHeader& header,
                 std::string* error) {
    std::array<std::uint8_t, kFlicHeaderSize> bytes{};
    if (!source.ReadExact(0, bytes.data(), bytes.size())) {
        return Fail(error, "file too short for an animation header");
    }
    Cursor cursor(bytes);
    header.fileSize = cursor.U32LE();
    header.magic = cursor.U16LE();
    header.frameCount = cursor.U16LE();
    header.width = cursor.U16LE();
    header.height = cursor.U16LE();
    header.depth = cursor.U16LE();
    header.flags = cursor.U16LE();
    switch (header.magic) {
    case kFliMagic:
        header.kind = FlicKind::Fli;
        header.speed = cursor.U16LE();
        // Early writers left the depth at 0; FLI frames are always one byte per pixel.
        if (header.depth == 0) {
            header.depth = 8;
        }
        break;
    case kFlcMagic:
    case kFlcDeepMagic:
        header.kind = FlicKind::Flc;
        header.speed = cursor.U32LE();
        break;
    case kFlcCompressedMagic:
        return Fail(error, "animation frames packed with a second compression are not supported");
    default:
        return Fail(error, "not an FLI or FLC animation");
    }
    if (header.depth != 8) {
        return Fail(error, "animations of " + std::to_string(header.depth) +
                               " bits per pixel are not supported");
    }
    if (header.frameCount < 1) {
        return Fail(error, "animation has no frames");
    }
    // The stored count is 16 bits wide, so with the default limit of 65535 this refuses nothing;
    // it matters when a caller passes a lower one.
    if (header.frameCount > limits.maxFrames) {
        return Fail(error, "animation has too many frames");
    }
    if (header.width < 1 || header.height < 1) {
        return Fail(error, "animation has an empty frame size");
    }
    if (header.width > limits.maxWidth || header.height > limits.maxHeight) {
        return Fail(error, "animation frame size " + std::to_string(header.width) + " x " +
                               std::to_string(header.height) + " is too large");
    }
    if (header.kind == FlicKind::Fli) {
        // FLI speeds count 1/70 s: a stored 5 gives 5 * 1000 / 70, about 71.4 ms. A stored 0
        // counts as 1, about 14.3 ms, so a frame always has some duration.
        header.speedMs = (header.speed == 0 ? 1.0 : header.speed) * 1000.0 / 70.0;
    } else {
        header.speedMs = header.speed == 0 ? 1.0 : header.speed;
        cursor.Seek(80);
        header.firstFrameOffset = cursor.U32LE();
        header.secondFrameOffset = cursor.U32LE();
    }
    return true;
}

} // namespace

// For 320 x 200 this gives 128000 + 1048576 = 1176576 bytes.
std::uint64_t FlicFrameSizeLimit(const FlicHeader& header) {
    // A raw copy of the canvas plus two full palettes and generous room for other chunks.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
    return pixels * 2 + (1u << 20);
}

std::optional<FlicReader> FlicReader::Open(const ByteSource& source, std::string* error,
                                           const FlicLimits& limits) {
    FlicReader reader;
    FlicHeader& header = reader.header_;
    if (!ParseHeader(source, limits, header, error)) {
        return std::nullopt;
    }

    std::uint64_t offset = kFlicHeaderSize;
    // The stored offset is used only when a frame chunk really starts there. An offset of 0, one
    // inside the header, one past the end or one that lands on another kind of chunk leaves the
    // walk starting at byte 128.
    if (header.kind == FlicKind::Flc && header.firstFrameOffset >= kFlicHeaderSize) {
        const auto head = ReadChunkHead(source, header.firstFrameOffset);
        if (head && head->type == kFlicFrameChunk) {
            offset = header.firstFrameOffset;
            reader.hasPrefix_ = offset > kFlicHeaderSize;
        }
    }

    const std::uint64_t frameLimit = FlicFrameSizeLimit(header);
    const auto wanted = static_cast<std::size_t>(header.frameCount);
    reader.frames_.reserve(wanted);
    // Runs one frame past the announced count to look for the ring frame: with 10 frames, the 11th
    // frame chunk met becomes the ring and is not put in the table.
    while (reader.frames_.size() <= wanted) {
        const bool lookingForRing = reader.frames_.size() == wanted;
        const auto head = ReadChunkHead(source, offset);
        // A size below 6 could not even cover the chunk head, and a size of 0 would keep the walk
        // at the same offset for ever.
        const bool fits = head && head->size >= 6 && source.Contains(offset, head->size);
        if (!fits) {
            if (lookingForRing) {
                break; // no ring frame; anything after the last frame is ignored
            }
            const std::string where = "frame " + std::to_string(reader.frames_.size() + 1) +
                                      " of " + std::to_string(header.frameCount);
            if (!head) {
                Fail(error, "file ends before " + where);
            } else if (head->size < 6) {
                Fail(error, "damaged chunk before " + where);
            } else if (head->type == kFlicFrameChunk) {
                Fail(error, "file ends inside " + where);
            } else {
                Fail(error, "file ends inside a chunk before " + where);
            }
            return std::nullopt;
        }
        if (head->type == kFlicFrameChunk) {
            if (head->size < kFlicFrameHeaderSize || head->size > frameLimit) {
                // By now the announced frames are all in the table, so a bad ring frame is left
                // out instead of failing the file.
                if (lookingForRing) {
                    break;
                }
                Fail(error, "frame " + std::to_string(reader.frames_.size() + 1) +
                                " has an impossible size");
                return std::nullopt;
            }
            std::array<std::uint8_t, kFlicFrameHeaderSize> frameHead{};
            // These 16 bytes lie within the source: the chunk was found to fit in it and to be at
            // least this long.
            source.ReadExact(offset, frameHead.data(), frameHead.size());
            FlicFrameEntry entry;
            entry.offset = offset;
            entry.size = head->size;
            entry.chunkCount = GetU16LE(frameHead.data() + 6);
            entry.delay = header.kind == FlicKind::Flc ? GetU16LE(frameHead.data() + 8) : 0;
            if (lookingForRing) {
                reader.ringFrame_ = entry;
                break;
            }
            reader.frames_.push_back(entry);
        } else if (reader.frames_.empty() && head->type == kFlicPrefixChunk) {
            reader.hasPrefix_ = true;
        }
        offset += head->size;
    }
    return reader;
}

std::optional<std::vector<std::uint8_t>> FlicReader::ReadFrame(const ByteSource& source,
                                                               const FlicFrameEntry& entry) {
    return source.ReadBlock(entry.offset, entry.size, entry.size);
}

} // namespace kv::formats
