/*
 * Reads arbitrary bytes as a wave file and runs the length, block and format helpers on an
 * accepted one, storing the results in a volatile.
 */
#include "platform/formats/wav/WavReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::formats;
    const MemorySource source({data, size});
    const WaveReadResult result = ReadWaveFile(source);
    if (!result.ok()) {
        return 0;
    }
    volatile std::uint64_t sink = result.file.Samples();
    sink = result.file.LengthMilliseconds();
    // The largest value would overflow a plain multiplication by the byte rate.
    sink = result.file.BytesForMilliseconds(UINT64_MAX);
    sink = result.file.format.StoredSamplesPerBlock() + result.file.format.EffectiveTag();
    sink = result.file.format.TagText().size();
    (void)sink;
    return 0;
}
