// Playing 320 × 200 animations from a file: our decoder frame by frame, the animation
// control's step-and-picture path, and ffmpeg decoding the same file to nothing for scale
// (its time includes starting the process).

#include "PeerCommand.h"
#include "QtBenchmarkMain.h"
#include "fixtures/FlicFixtures.h"
#include "platform/formats/flic/FlicDecoder.h"
#include "platform/media/VBAnimation.h"
#include "support/TestDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace kv::formats;
using kv::test::EncodeFlic;
using kv::test::FlicTestFrames;
using kv::test::FlicWriteOptions;

// Writes one FLC and one FLI file with the same pictures and plays them in three ways: through the
// decoder, through the animation control, and through ffmpeg as a separate process. Both files are
// made on first use, before a timed loop begins, and shared by all six benchmarks. The passes
// differ in size, a whole file for the decoder and ffmpeg but a single frame for the control, so
// frames/s is the figure to compare.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kFrames = 120;

// The two animations on disk, removed when the program ends.
struct Files {
    Files() {
        const auto write = [&](bool flc, const char* name) {
            FlicWriteOptions options = FlicWriteOptions::Sized(flc, kWidth, kHeight);
            // FLC counts its speed in milliseconds and FLI in seventieths of a second, so these
            // stand for 10 ms and about 14 ms per frame.
            options.speed = flc ? 10 : 1;
            return dir.Write(name, EncodeFlic(options, FlicTestFrames(kWidth, kHeight, kFrames)));
        };
        flc = write(true, "bench.flc");
        fli = write(false, "bench.fli");
    }
    // Declared first, so the folder exists when the constructor writes into it and is the last
    // member to be destroyed.
    kv::test::TestDir dir;
    std::filesystem::path flc;
    std::filesystem::path fli;
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

const std::filesystem::path& FileOf(bool flc) {
    return flc ? TheFiles().flc : TheFiles().fli;
}

// Takes the total over all passes, not the frames of one pass. Where a benchmark sets its time by
// hand, the rates are based on that time.
void FramesPerSecond(benchmark::State& state, double frames) {
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}

// Opens the file and decodes every frame once, as a play's first loop does.
void DecodeFile(benchmark::State& state, bool flc) {
    const std::string path = FileOf(flc).string();
    double frames = 0;
    for (auto _ : state) {
        std::string error;
        auto source = FileSource::Open(path, &error);
        // A file that does not open leaves the decoder null as well, so the one check below covers
        // both steps, and error holds the text of whichever failed.
        auto decoder = source ? FlicDecoder::Open(std::move(source), &error) : nullptr;
        if (!decoder) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Opening the file is part of each pass, so its cost is spread over the 120 frames.
        for (int frame = 0; frame < decoder->FrameCount(); ++frame) {
            if (!decoder->DecodeNext(&error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(decoder->Pixels().data());
        }
        frames += decoder->FrameCount();
    }
    FramesPerSecond(state, frames);
}

// The control's timer path without the timer: the next frame and its picture in colours.
void ControlFrames(benchmark::State& state, bool flc) {
    kv::media::VBAnimation control;
    if (!control.SetFileName(QByteArray::fromStdString(FileOf(flc).string()))) {
        state.SkipWithError("animation did not open");
        return;
    }
    for (auto _ : state) {
        control.NextFrame();
        const QImage image = control.CurrentImage();
        // constBits reads the pixels without detaching, so no extra copy of the picture is timed.
        benchmark::DoNotOptimize(image.constBits());
    }
    FramesPerSecond(state, static_cast<double>(state.iterations()));
}

void Ffmpeg(benchmark::State& state, bool flc) {
    // -nostdin keeps ffmpeg from reading the terminal, and the null format decodes each frame and
    // throws the result away.
    const std::string command =
        "ffmpeg -v error -nostdin -i '" + FileOf(flc).string() + "' -f null - >/dev/null 2>&1";
    double frames = 0;
    for (auto _ : state) {
        const auto run = kv::bench::RunPeerCommand(command);
        if (kv::bench::PeerFailed(state, run)) {
            return;
        }
        // The time measured for the command is used instead of the loop's own, which is why these
        // benchmarks are registered with UseManualTime.
        state.SetIterationTime(run.seconds);
        // Relies on ffmpeg decoding every frame of the file exactly once per run.
        frames += kFrames;
    }
    FramesPerSecond(state, frames);
}

void BM_FlcDecodeFile(benchmark::State& state) {
    DecodeFile(state, true);
}
void BM_FliDecodeFile(benchmark::State& state) {
    DecodeFile(state, false);
}
void BM_FlcControlFrames(benchmark::State& state) {
    ControlFrames(state, true);
}
void BM_FliControlFrames(benchmark::State& state) {
    ControlFrames(state, false);
}
void BM_FlcFfmpegNull(benchmark::State& state) {
    Ffmpeg(state, true);
}
void BM_FliFfmpegNull(benchmark::State& state) {
    Ffmpeg(state, false);
}

} // namespace

BENCHMARK(BM_FlcDecodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FliDecodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlcControlFrames);
BENCHMARK(BM_FliControlFrames);
// The number of passes is fixed because each one starts a new process.
BENCHMARK(BM_FlcFfmpegNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FliFfmpegNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Replaces BENCHMARK_MAIN so that the Qt side is set up along with the benchmarks.
int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
