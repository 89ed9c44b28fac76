/*
 * Reads arbitrary bytes as a PICT description and, if one is found, touches its compressor name
 * through a volatile store.
 */
#include "platform/formats/quicktime/PictReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::formats::MemorySource source({data, size});
    const auto result = kv::formats::ReadPictDescription(source);
    if (result.description) {
        volatile std::size_t length = result.description->compressorName.size();
        (void)length;
    }
    return 0;
}
