// The information mode over 1,000 mixed media files, beside ffprobe -show_streams on the same
// files (ffprobe on the first 100 of them; both reported per file).
#include "PeerCommand.h"
#include "QtBenchmarkMain.h"
#include "app/InfoMode.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

// Dealt in turn over six kinds, 1000 files make 167 each of avi, wav, mid and mov and 166 each of
// mpg and flc.
constexpr int kFiles = 1000;
// Must not exceed kFiles, since it bounds an index into the same list. The first 100 files keep
// nearly the same mix, 16 or 17 of each kind.
constexpr int kProbed = 100;

struct MixedFiles {
    kv::test::TestDir dir;
    QList<QByteArray> paths;

    // Builds the bytes of each kind once and then writes them out again and again under numbered
    // names.
    MixedFiles() {
        namespace t = kv::test;
        namespace f = kv::fixtures;
        t::AviLayout avi;
        avi.streams = {t::VideoStream("cvid", t::FourCC("cvid"), 320, 240, 24),
                       t::AudioStream(t::WaveFormatOf(1, 2, 22050, 16), 400)};
        avi.index = t::VideoIndex(100, 10);
        t::WavLayout wav;
        wav.format = t::WaveFormatOf(1, 1, 22050, 8);
        f::QtMovieSpec mov;
        mov.frames = 50;
        mov.sound = true;
        f::MpegSpec mpg;
        mpg.packs = 20;
        const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> kinds = {
            {"avi", t::BuildAvi(avi)},
            {"wav", t::BuildWav(wav)},
            {"mid",
             t::BuildSmf(0, 96,
                         {{t::NoteOn(0, 0, 60, 90), t::NoteOff(96, 0, 60), t::EndOfTrack()}})},
            {"mov", f::MakeMovie(mov)},
            {"mpg", f::MakeProgramStream(mpg)},
            {"flc", t::EncodeFlic(t::FlicWriteOptions::Sized(true, 64, 48),
                                  t::FlicTestFrames(64, 48, 10, false))},
        };
        for (int i = 0; i < kFiles; ++i) {
            // The remainder walks through the kinds in order: file 0 is an avi, file 5 a flc and
            // file 6 an avi again.
            const auto& [extension, bytes] = kinds[static_cast<std::size_t>(i) % kinds.size()];
            const auto file = dir.Write("file" + std::to_string(i) + "." + extension, bytes);
            paths.push_back(QByteArray::fromStdString(file.string()));
        }
    }
};

// The files are written on the first call. Both benchmarks make that call before their clock
// starts, so whichever runs first does not pay for it.
MixedFiles& Files() {
    static MixedFiles files;
    return files;
}

void InfoModeOverMixedFiles(benchmark::State& state) {
    const QList<QByteArray>& paths = Files().paths;
    // One stream serves as both output arguments of RunInfoMode, so the lines are still written
    // but cost no terminal or disk time. It stays open until the loop is over.
    std::FILE* sink = std::fopen("/dev/null", "w");
    double milliseconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kv::app::RunInfoMode(paths, true, sink, sink));
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
    }
    std::fclose(sink);
    // The sum covers all iterations: 6000 ms over 3 iterations of 1000 files is 2 ms per file.
    state.counters["ms_per_file"] =
        milliseconds / static_cast<double>(state.iterations()) / paths.size();
}
BENCHMARK(InfoModeOverMixedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Starts ffprobe anew for each file, so its per-file figure includes process start-up, while our
// side handles the whole list in one call.
void FfprobeOverMixedFiles(benchmark::State& state) {
    const QList<QByteArray>& paths = Files().paths;
    double milliseconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kProbed; ++i) {
            // The quotes keep a path with spaces together as one shell word.
            const std::string command =
                "ffprobe -v error -show_streams '" + paths[i].toStdString() + "' > /dev/null 2>&1";
            // One failed run ends the benchmark without a per-file figure.
            if (kv::bench::PeerFailed(state, kv::bench::RunPeerCommand(command))) {
                return;
            }
        }
        milliseconds +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
    }
    state.counters["ms_per_file"] =
        milliseconds / static_cast<double>(state.iterations()) / kProbed;
}
// The work is done in child processes, which this process's own CPU time does not show, so wall
// time is used.
BENCHMARK(FfprobeOverMixedFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
