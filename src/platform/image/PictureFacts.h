#pragma once

#include "platform/image/ImageFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv::image {

// The facts a load of page 1 would report (size, stored bits, pages, resolution, BMP
// compression), read from the header alone; nothing when the header cannot tell them all
// (metafiles without a placeable header, WPG, PICT, a GIF without a colour table, PostScript).
std::optional<ImageFacts> PictureFactsFromHeader(std::span<const std::uint8_t> bytes,
                                                 std::string_view extension);

struct PictureFactsResult {
    ImageFacts facts;
    ImageError error;
    bool Ok() const { return !error; }
};

// How a picture whose header does not tell its facts is decoded for them (as
// ImageFile::LoadBytes does).
using PictureDecoder = std::function<ImageLoadResult(
    std::span<const std::uint8_t> bytes, std::string_view extension, const LoadRequest& request)>;

// The facts of the file at `path` without decoding its pixels where the header tells them,
// else from a decode by `decode`; a file that a load would refuse (missing, too large, not a
// picture, no size in its header) gives the load's error.
PictureFactsResult ReadPictureFacts(const std::string& path, const ImageLimits& limits,
                                    const PictureDecoder& decode);

// The same, decoded by the image control's loader.
PictureFactsResult ReadPictureFacts(const std::string& path, const ImageLimits& limits = {});

} // namespace kv::image
