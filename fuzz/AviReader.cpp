/*
 * Parses each fuzz input as an in-memory AVI and, if it opens, runs sample searches, time
 * conversions and format reads on every stream.
 */
#include "platform/formats/avi/AviReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::formats;
    const MemorySource source({data, size});
    const AviReadResult result = OpenAviFile(source);
    if (!result.ok()) {
        return 0;
    }
    // Walk every lookup the information panel and the player make.
    volatile std::int64_t sink = result.file.info.length;
    for (const AviStream& stream : result.file.streams) {
        // Storing into the volatile sink keeps the optimizer from dropping these results as
        // unused.
        sink = stream.FindSample(1, AviStream::kFindNext | AviStream::kFindKey);
        sink = stream.FindSample(stream.Length(), AviStream::kFindPrev | AviStream::kFindKey);
        sink = stream.FindSample(-5, AviStream::kFindNext | AviStream::kFindAny);
        sink = stream.SampleToTime(stream.Length());
        // The 32-bit extremes here and below reach conversion arithmetic where a narrow
        // intermediate product would overflow.
        sink = stream.SampleToTime(INT32_MIN);
        sink = stream.TimeToSample(INT32_MAX);
        sink = static_cast<std::int64_t>(stream.ReadFormat(40).size());
        sink = stream.audio.StoredSamplesPerBlock() + stream.audio.EffectiveTag();
    }
    (void)sink;
    return 0;
}
