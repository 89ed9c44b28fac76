// Decoding speed of a 320 × 200 FLC: changes-only frames as most files store them, and
// every frame stored whole as runs (the heavy case).

#include "fixtures/FlicFixtures.h"
#include "platform/formats/flic/FlicDecoder.h"
#include "platform/formats/flic/FlicPlayer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kv::formats;
using kv::test::EncodeFlic;
using kv::test::FlicPixels;
using kv::test::FlicTestFrames;
using kv::test::FlicWriteOptions;

// Encodes a short animation in memory and times its decoding, so no disk access enters the
// figures. Two benchmarks call the decoder directly and differ only in how the frames were stored;
// the third goes through the player and also fetches the picture as RGB.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kFrames = 60;

std::vector<std::uint8_t> MakeFile(bool wholeFrames) {
    FlicWriteOptions options = FlicWriteOptions::Sized(true, kWidth, kHeight);
    // One entry for each frame forces run-length coding throughout; otherwise the encoder's
    // default choice stands.
    if (wholeFrames) {
        options.pixels.assign(kFrames, FlicPixels::ByteRun);
    }
    return EncodeFlic(options, FlicTestFrames(kWidth, kHeight, kFrames));
}

void DecodeFrames(benchmark::State& state, bool wholeFrames) {
    const auto bytes = MakeFile(wholeFrames);
    auto decoder = FlicDecoder::Open(std::make_unique<MemorySource>(bytes));
    if (!decoder) {
        state.SkipWithError("fixture did not open");
        return;
    }
    // The library chooses the number of passes, which may be far above the 60 frames in the file.
    // Decoding therefore has to carry on past the last frame, or the run ends with the error
    // below.
    for (auto _ : state) {
        if (!decoder->DecodeNext()) {
            state.SkipWithError("frame did not decode");
            break;
        }
        benchmark::DoNotOptimize(decoder->Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides by the elapsed time: 6,000 frames in 2 seconds are shown as 3,000.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FlcDecodeChanges(benchmark::State& state) {
    DecodeFrames(state, false);
}
void BM_FlcDecodeWholeFrames(benchmark::State& state) {
    DecodeFrames(state, true);
}

// The player's timer path: one frame due per tick, with the colours turned into RGB pixels.
void BM_FlcPlayAndPaint(benchmark::State& state) {
    const auto bytes = MakeFile(false);
    FlicPlayer player;
    if (!player.OpenSource(std::make_unique<MemorySource>(bytes), "bench.flc")) {
        state.SkipWithError("fixture did not open");
        return;
    }
    // About a thousand million loops of 60 frames, so that the animation does not come to its end
    // during the measurement.
    player.SetLoopCount(1 << 30);
    player.SetPlay(true);
    // Kept outside the loop so that its memory can be used again for each frame.
    std::vector<std::uint32_t> rgb;
    for (auto _ : state) {
        // Advancing the clock by exactly one frame time makes one frame due in each pass.
        player.Tick(player.CurrentSpeed());
        player.FrameRgb(rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FlcDecodeChanges);
BENCHMARK(BM_FlcDecodeWholeFrames);
BENCHMARK(BM_FlcPlayAndPaint);
BENCHMARK_MAIN();
