#pragma once

#include "platform/formats/core/ByteSource.h"
#include "platform/formats/gem/IndexedImage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::formats {

// The fixed words of a GEM/Ventura IMG header (big-endian), plus the palette of the XIMG
// extension when the header carries one.
struct GemImgHeader {
    std::uint16_t version = 0;
    std::uint16_t headerWords = 0;
    std::uint16_t planes = 0;
    std::uint16_t patternLength = 0;
    std::uint16_t pixelWidthMicrons = 0;
    std::uint16_t pixelHeightMicrons = 0;
    std::uint16_t lineWidth = 0;
    std::uint16_t lineCount = 0;
    bool extended = false;
    std::uint16_t colorModel = 0;
    // Entries read from the XIMG extension (RGB model only); empty without one.
    std::vector<PaletteColor> palette;
};

// Sizes above these are refused before anything is allocated.
struct GemImgLimits {
    int maxWidth = 16384;
    int maxHeight = 16384;
    std::uint64_t maxPixels = 256ull * 1024 * 1024;
};

inline constexpr std::size_t kGemImgBaseHeaderSize = 16;

// True when the first bytes look like an IMG header we can decode.
bool LooksLikeGemImg(std::span<const std::uint8_t> head);

// 25400 microns make an inch; 0 when the size is unknown.
int DpiFromMicrons(std::uint16_t microns);

// The colours used when the file has no palette: white and black for one plane, the first
// entries of the 16 standard desktop colours up to four planes, a white-to-black ramp above
// (a set bit is ink, so index 0 is always paper).
std::vector<PaletteColor> DefaultGemPalette(int planes);

std::optional<GemImgHeader> ReadGemImgHeader(const ByteSource& source,
                                             std::string* error = nullptr);

// Decodes the whole picture to palette indices (1 to 8 planes).
std::optional<IndexedImage> ReadGemImg(const ByteSource& source, std::string* error = nullptr,
                                       const GemImgLimits& limits = {});

} // namespace kv::formats
