/*
 * Reads arbitrary bytes as a MIDI file and works out its timing figures if it is accepted. The
 * volatile sink keeps the results from being optimized away.
 */
#include "platform/formats/midi/MidiReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::formats;
    const MemorySource source({data, size});
    const MidiReadResult result = ReadMidiFile(source);
    if (!result.ok()) {
        return 0;
    }
    volatile std::uint64_t sink = result.file.durationMs;
    // The largest tick count would overflow a plain 64-bit multiplication.
    sink = result.file.TicksToMicroseconds(UINT64_MAX);
    sink = result.file.TicksToMicroseconds(result.file.totalTicks / 2);
    sink = static_cast<std::uint64_t>(result.file.SmpteFramesPerSecond() + result.file.Damaged());
    (void)sink;
    return 0;
}
