/*
 * Walks the chunks of a RIFF range one level at a time and builds two lookups on that walk. Each
 * step reads an 8-byte header, cuts the stated size to the range and hands the chunk to the
 * callback. Going into a list takes another walk over its children.
 */
#include "platform/formats/core/Riff.h"

#include "platform/formats/core/Bytes.h"

namespace kv::formats {

namespace {
constexpr std::uint32_t kRiff = MakeFourCC("RIFF");
constexpr std::uint32_t kList = MakeFourCC("LIST");
} // namespace

bool WalkRiffChunks(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
                    const std::function<bool(const RiffChunk&)>& visit, std::size_t maxChunks) {
    if (end > source.Size()) {
        end = source.Size();
    }
    // A chunk at 12 with 5 data bytes has its data at 20 and a pad byte at 25, so the next header
    // is at 26.
    std::uint64_t at = begin;
    for (std::size_t seen = 0; seen < maxChunks && at < end; ++seen) {
        if (end - at < 8) {
            return false;
        }
        std::uint8_t header[8];
        if (!source.ReadExact(at, header, sizeof header)) {
            return false;
        }
        RiffChunk chunk;
        chunk.id = GetU32LE(header);
        chunk.size = GetU32LE(header + 4);
        chunk.dataOffset = at + 8;
        // With 40 bytes left, a stated size of 100 becomes 40, which keeps the next offset within
        // one pad byte of the end.
        if (chunk.size > end - chunk.dataOffset) {
            chunk.size = end - chunk.dataOffset;
            chunk.truncated = true;
        }
        if ((chunk.id == kRiff || chunk.id == kList) && chunk.size >= 4) {
            std::uint8_t type[4];
            if (source.ReadExact(chunk.dataOffset, type, sizeof type)) {
                chunk.listType = GetU32LE(type);
            }
        }
        // Stopping early counts as success, and so does reaching maxChunks; false is kept for a
        // bad header.
        if (!visit(chunk)) {
            return true;
        }
        // Chunks are padded to an even length.
        at = chunk.dataOffset + chunk.size + (chunk.size & 1);
    }
    return true;
}

std::optional<RiffChunk> FindRiffChunk(const ByteSource& source, std::uint64_t begin,
                                       std::uint64_t end, std::uint32_t id,
                                       std::uint32_t listType) {
    std::optional<RiffChunk> found;
    WalkRiffChunks(source, begin, end, [&](const RiffChunk& chunk) {
        if (chunk.id == id && (listType == 0 || chunk.listType == listType)) {
            found = chunk;
            return false;
        }
        return true;
    });
    // The walk's own result is not used, so damage before a match and plain absence both come back
    // empty.
    return found;
}

std::optional<RiffChunk> ReadRiffHeader(const ByteSource& source, std::uint32_t formType) {
    std::optional<RiffChunk> first;
    WalkRiffChunks(
        source, 0, source.Size(),
        [&](const RiffChunk& chunk) {
            first = chunk;
            return false;
        },
        1);
    // `first` is also empty when the source has no complete header, as the callback never ran.
    if (!first || first->id != kRiff || first->listType != formType) {
        return std::nullopt;
    }
    return first;
}

} // namespace kv::formats
