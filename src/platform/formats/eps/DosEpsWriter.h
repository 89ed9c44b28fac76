#pragma once

#include "platform/formats/eps/RgbImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::formats {

enum class EpsColor {
    Automatic, // grey when every pixel is grey, colour otherwise
    Grey,
    Rgb,
};

enum class EpsEncoding {
    Hex,     // readable by every interpreter
    Ascii85, // a fifth smaller, needs language level 2
};

struct DosEpsOptions {
    EpsColor color = EpsColor::Automatic;
    EpsEncoding encoding = EpsEncoding::Hex;
    bool palettePreview = true;
    // False writes FFFF, which tells readers not to check the header.
    bool headerChecksum = false;
    std::string title;
};

inline constexpr std::size_t kDosEpsHeaderSize = 30;
inline constexpr int kEpsMaxSide = 16384;

// The header check word: the exclusive or of the 14 little-endian words before it.
std::uint16_t DosEpsHeaderChecksum(std::span<const std::uint8_t> firstBytes);

// The page size in points: pixels at the picture's resolution, 72 DPI when it has none.
double EpsPointsWide(const RgbImage& image);
double EpsPointsHigh(const RgbImage& image);

// The PostScript section alone: an EPSF-3.0 program that paints the picture over its
// bounding box with `image` (grey) or `colorimage` (colour).
std::string WriteEpsPostScript(const RgbImage& image, const DosEpsOptions& options = {});

// A DOS EPS file: the 30-byte binary header, the PostScript section and a TIFF preview.
// Empty (with `error` set) when the picture is empty, larger than 16384 on a side, or its
// pixel bytes do not match its size.
std::vector<std::uint8_t> WriteDosEps(const RgbImage& image, const DosEpsOptions& options = {},
                                      std::string* error = nullptr);

} // namespace kv::formats
