#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv::image {

// Palette indices of a BMP stored run-length encoded (`bits` 8 for RLE8, 4 for RLE4), one byte
// a pixel, top row first. Written as other programs write it: rows may end early (end of line),
// deltas skip pixels, the end-of-bitmap code may be missing and runs past the row's end are cut
// there; what no code reaches stays index 0. Reads no byte outside `data` and writes none
// outside the picture. Nothing when the size or the bits make no picture, or `data` holds not
// even one code.
std::optional<std::vector<std::uint8_t>> DecodeBmpRunLength(std::span<const std::uint8_t> data,
                                                            int width, int height, int bits,
                                                            bool topDown);

// Grey levels of a Targa of 16-bit grey-and-alpha pixels (type 3 plain, 11 run-length), one byte
// a pixel, top row first, the alpha left out; `pixels` starts at the first pixel packet. The
// origin comes from the descriptor's bits 4 (right) and 5 (top). A short file leaves the rest
// black; nothing when the size is not positive or not one pixel is there.
std::optional<std::vector<std::uint8_t>> DecodeTargaGrey16(std::span<const std::uint8_t> pixels,
                                                           int width, int height, bool runLength,
                                                           std::uint8_t descriptor);

} // namespace kv::image
