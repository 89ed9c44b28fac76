// Reading the length of a 10 MB MIDI file (two tracks, tempo changes, notes in running status).
#include "fixtures/RiffFixtures.h"
#include "platform/formats/midi/MidiReader.h"
#include "support/TestDir.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace kv::test;

// Builds a two-track file once, then times ReadMidiFile on it from path to duration. The tempo
// track changes tempo every 480 ticks, and the note track is grown to 10 million bytes before its
// end event is added.
std::string MakeBigMidi(const TestDir& dir) {
    std::vector<MidiEvent> tempo;
    for (int i = 0; i < 10'000; ++i) {
        tempo.push_back(
            Tempo(i == 0 ? 0 : 480, 400'000 + static_cast<std::uint32_t>(i % 50) * 4000));
    }
    tempo.push_back(EndOfTrack());
    Bytes notes = TrackBytes({NoteOn(0, 0, 60, 100)});
    while (notes.size() < 10'000'000) {
        const auto key = static_cast<std::uint8_t>(48 + notes.size() % 24);
        // Six bytes without a status byte: they lean on the opening NoteOn. Velocity 0 ends the
        // note, so each round adds 10 + 20 = 30 ticks.
        notes.insert(notes.end(), {10, key, 100, 20, key, 0});
    }
    const Bytes end = TrackBytes({EndOfTrack()});
    notes.insert(notes.end(), end.begin(), end.end());
    return dir.Write("big.mid", BuildSmf(1, 480, {TrackBytes(tempo), notes})).string();
}

void BM_MidiLengthOf10MbFile(benchmark::State& state) {
    static const TestDir dir;
    // Static, so repeated calls by the library reuse the file; dir must be made first.
    static const std::string path = MakeBigMidi(dir);
    std::uint64_t ms = 0;
    for (auto _ : state) {
        const auto result = kv::formats::ReadMidiFile(path);
        ms = result.file.durationMs;
        benchmark::DoNotOptimize(ms);
    }
    state.counters["duration_ms"] = static_cast<double>(ms);
}
BENCHMARK(BM_MidiLengthOf10MbFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
