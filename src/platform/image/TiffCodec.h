#pragma once

#include "platform/image/ImageFile.h"
#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv::image {

enum class TiffCompression {
    None,
    PackBits,
    Group3,
    Group4,
    // CCITT modified Huffman (compression 2).
    ModifiedHuffman,
};

// Number of pages (directories) of a TIFF in memory; 0 when it does not open.
int TiffPageCount(std::span<const std::uint8_t> bytes);

// One page (0-based) of a TIFF in memory. Palette, grey and bilevel pages keep their colour
// table; everything else becomes 24 bits.
ImageLoadResult ReadTiffPage(std::span<const std::uint8_t> bytes, int pageIndex,
                             const ImageLimits& limits);

// The facts a decode of page `pageIndex` would report, from its directory alone; nothing when
// the page is not there or has no size.
std::optional<ImageFacts> ReadTiffFacts(std::span<const std::uint8_t> bytes, int pageIndex);
// The same for the TIFF file at `path`, of which only the directories are read.
std::optional<ImageFacts> ReadTiffFileFacts(const std::string& path, int pageIndex);

// Writes `pixmap` as a TIFF. The CCITT compressions write a bilevel page (black and white by
// luminance). With `append` an existing file gets the picture as a further page in place;
// otherwise the file is written beside the target and renamed over it.
ImageError WriteTiff(const std::string& path, const Pixmap& pixmap, TiffCompression compression,
                     bool append, int xDpi, int yDpi);

} // namespace kv::image
