// The facts the information lines read from picture headers without decoding: every kind the
// first bytes name, TIFF directories and EPS previews included.
#include "platform/image/PictureFacts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const char* extension : {"", "TGA", "PCT"}) {
        if (const auto facts = kv::image::PictureFactsFromHeader(bytes, extension)) {
            if (facts->width <= 0 || facts->height <= 0 || facts->bitsPerPixel <= 0 ||
                facts->bitsPerPixel > 24 || facts->pages < 1) {
                std::abort();
            }
        }
    }
    return 0;
}
