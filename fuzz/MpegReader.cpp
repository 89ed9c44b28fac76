/*
 * Reads arbitrary bytes as an MPEG stream and, where video was found, stores its aspect ratio in a
 * volatile so the calculation stays.
 */
#include "platform/formats/mpeg/MpegReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::formats::MemorySource source({data, size});
    const auto result = kv::formats::ReadMpeg(source);
    if (result.info && result.info->video) {
        volatile double aspect = result.info->video->DisplayAspectRatio();
        (void)aspect;
    }
    return 0;
}
