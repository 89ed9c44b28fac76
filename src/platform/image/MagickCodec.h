#pragma once

#include "platform/image/ImageFile.h"
#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::image {

// GraphicsMagick, set up once: the pixel limits are set, and every coder but the few this
// program reads and writes is removed, so no input can reach an interpreter or a delegate.
void EnsureMagick(const ImageLimits& limits = {});

struct MagickPicture {
    Pixmap pixmap;
    // The bits of the colour table for a palette picture, else 24.
    int bitsPerPixel = 24;
    int xDpi = 0;
    int yDpi = 0;
};

// Decodes page `pageIndex` (0-based) of `bytes` with exactly the coder `coder` ("BMP", "PCX",
// "DCX", "TGA", "GIF", "WMF", "WPG", "PICT"); the library never guesses another one.
ImageLoadResult MagickDecode(std::span<const std::uint8_t> bytes, const char* coder, int pageIndex,
                             const ImageLimits& limits, MagickPicture* picture);

// Encodes with `coder` ("BMP3", "GIF", "PCX"); palette pictures stay palette pictures.
std::optional<std::vector<std::uint8_t>> MagickEncode(const Pixmap& pixmap, const char* coder,
                                                      int xDpi, int yDpi, std::string* error);

} // namespace kv::image
