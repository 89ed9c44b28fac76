// Our own run-length decoders for bitmaps (RLE4, RLE8) and 16-bit grey Targas. The first four
// bytes choose the decoder and the picture: mode (bit 0: Targa, bit 1: RLE4 or run-length
// Targa, bit 2: top-down bitmap), width and height (1 to 256 each), the Targa descriptor; the
// rest is the pixel data.
#include "platform/image/pixels/RunLengthPictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    const int width = data[1] + 1;
    const int height = data[2] + 1;
    const std::span<const std::uint8_t> pixels(data + 4, size - 4);
    const auto decoded =
        (mode & 1) != 0
            ? kv::image::DecodeTargaGrey16(pixels, width, height, (mode & 2) != 0, data[3])
            : kv::image::DecodeBmpRunLength(pixels, width, height, (mode & 2) != 0 ? 4 : 8,
                                            (mode & 4) != 0);
    if (decoded && decoded->size() != static_cast<std::size_t>(width) * height) {
        std::abort();
    }
    if (decoded && (mode & 3) == 2) {
        // RLE4 indices fit in a nibble.
        for (const std::uint8_t index : *decoded) {
            if (index > 15) {
                std::abort();
            }
        }
    }
    return 0;
}
