#pragma once

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/quicktime/QuickTimeReader.h"

#include <optional>
#include <string>

namespace kv::formats {

// The description of a picture file (PICT, with or without its 512-byte file header), as the
// picture loader gives it: a picture compressed by QuickTime keeps its own image description;
// any other is a QuickDraw picture ('qdrw') whose size is its frame, whose depth is that of
// its first pixel map (1 for a bitmap, 0 when none comes before other drawing) and whose
// resolution is that of its extended header or pixel map (72 dots per inch otherwise).
struct PictResult {
    std::optional<QtImageDescription> description;
    std::string error;
};

PictResult ReadPictDescription(const ByteSource& source);

inline constexpr const char* kQuickDrawCompressorName = "QuickDraw";

} // namespace kv::formats
