#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::formats {

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    bool empty() const { return length == 0; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

enum class EpsChecksum {
    NotGiven, // FFFF
    Matches,
    Differs, // reported, not refused: the sections are checked against the file anyway
};

// The binary header in front of a DOS EPS file. An empty range is a section that is absent.
struct DosEpsHeader {
    ByteRange postScript;
    ByteRange metafile;
    ByteRange tiff;
    std::uint16_t checksum = 0;
    EpsChecksum checksumState = EpsChecksum::NotGiven;
};

// %%BoundingBox in points, lower left then upper right.
struct EpsBoundingBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    friend bool operator==(const EpsBoundingBox&, const EpsBoundingBox&) = default;
};

enum class EpsKind {
    DosBinary,
    PlainText,
};

struct EpsInfo {
    EpsKind kind = EpsKind::PlainText;
    // Only for DosBinary.
    std::optional<DosEpsHeader> header;
    std::optional<EpsBoundingBox> boundingBox;
};

inline constexpr std::uint64_t kEpsPreviewLimit = 64ull * 1024 * 1024;

// C5 D0 D3 C6 at the start.
bool LooksLikeDosEps(std::span<const std::uint8_t> head);
// "%!PS-Adobe-n.n EPSF-..." on the first line.
bool LooksLikePlainEps(std::span<const std::uint8_t> head);

// The header with every section checked to lie inside the file after the header.
std::optional<DosEpsHeader> ReadDosEpsHeader(const ByteSource& source,
                                             std::string* error = nullptr);

// The numbers of one "%%BoundingBox:" line; nothing for "(atend)" or a malformed line.
std::optional<EpsBoundingBox> ParseBoundingBoxLine(std::string_view line);

// Kind, header and bounding box of a DOS or plain EPS file. A box given as "(atend)" is
// taken from the last one near the end of the PostScript.
std::optional<EpsInfo> ReadEpsInfo(const ByteSource& source, std::string* error = nullptr);

// The TIFF (or metafile) preview of a DOS EPS file as bytes for an image decoder, refused
// when absent, larger than `limit`, or (for TIFF) not starting with a TIFF byte-order mark.
std::optional<std::vector<std::uint8_t>> ReadEpsTiffPreview(const ByteSource& source,
                                                            std::string* error = nullptr,
                                                            std::uint64_t limit = kEpsPreviewLimit);
std::optional<std::vector<std::uint8_t>>
ReadEpsMetafilePreview(const ByteSource& source, std::string* error = nullptr,
                       std::uint64_t limit = kEpsPreviewLimit);

} // namespace kv::formats
