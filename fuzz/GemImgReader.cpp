/*
 * Decodes arbitrary bytes as a GEM image and checks both outcomes: a picture must hold width times
 * height pixels, and a refusal must come with an error text.
 */
#include "platform/formats/gem/GemImgReader.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace kv::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    LooksLikeGemImg(bytes);
    MemorySource source(bytes);
    std::string error;
    const auto image = ReadGemImg(source, &error);
    if (image) {
        // A decoded picture is always complete and every index has a colour.
        if (image->pixels.size() != std::size_t(image->width) * std::size_t(image->height)) {
            __builtin_trap();
        }
        for (std::uint8_t index : image->pixels) {
            // With a palette of 16 colours, index 15 passes and 16 traps.
            if (index >= image->palette.size()) {
                __builtin_trap();
            }
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
