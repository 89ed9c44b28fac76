#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kv::formats {

// One chunk of a RIFF tree. `listType` is the form type of a "RIFF" or "LIST" chunk (whose
// children start at dataOffset + 4), otherwise 0. `truncated` marks a chunk whose stated size
// runs past the end of its parent; its size is then cut to what is really there.
struct RiffChunk {
    std::uint32_t id = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t size = 0;
    std::uint32_t listType = 0;
    bool truncated = false;

    std::uint64_t childrenBegin() const { return dataOffset + 4; }
    std::uint64_t end() const { return dataOffset + size; }
};

// Calls `visit` for each chunk in [begin, end) in file order until it returns false, the range
// ends, or `maxChunks` were seen. Returns false when the range held a malformed header.
bool WalkRiffChunks(const ByteSource& source, std::uint64_t begin, std::uint64_t end,
                    const std::function<bool(const RiffChunk&)>& visit,
                    std::size_t maxChunks = 1'000'000);

// The first chunk with `id` (and, for lists, `listType` when nonzero) directly in [begin, end).
std::optional<RiffChunk> FindRiffChunk(const ByteSource& source, std::uint64_t begin,
                                       std::uint64_t end, std::uint32_t id,
                                       std::uint32_t listType = 0);

// The outermost "RIFF" chunk at offset 0 when the source starts with one of `formType`.
std::optional<RiffChunk> ReadRiffHeader(const ByteSource& source, std::uint32_t formType);

} // namespace kv::formats
