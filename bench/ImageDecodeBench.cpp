// What a user waits for with photographs: the main window's preview of a 6000 × 4000 JPEG,
// a full decode of it, and a batch save of 100 HD pictures as JPEG — each beside the
// libjpeg-turbo command-line tools doing the same work in the same run.

#include "PeerCommand.h"
#include "platform/image/ImageFile.h"
#include "platform/image/ImageSaver.h"
#include "platform/image/QtPixmaps.h"
#include "support/TestDir.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// One directory is made on the first call and kept until the process ends, so both decoding
// benchmarks and the save benchmark work in the same place.
const kv::test::TestDir& Dir() {
    static const kv::test::TestDir dir;
    return dir;
}

// A photograph-like picture: smooth gradients with fine texture, so the coder has real work.
QImage PhotoLike(int width, int height) {
    // Format_RGB32 holds one 32-bit value per pixel, which is what lets each scan line be written
    // as an array of QRgb below.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask keeps the texture in 0..31: for x = 1, y = 0 it is (7919 >> 3) & 31 = 989 &
            // 31 = 29. At 6000 × 4000 the sum stays below 470 million, so an int holds it.
            const int noise = ((x * 7919 + y * 104729) >> 3) & 31;
            // Each channel wraps instead of saturating: in the last column of a 6000-wide picture
            // red is 254 plus the noise, so noise 29 gives 283 & 255 = 27.
            row[x] = qRgb((x * 255 / width + noise) & 255, (y * 255 / height + noise) & 255,
                          ((x + y) * 255 / (width + height) + 2 * noise) & 255);
        }
    }
    return image;
}

const std::string& BigJpeg() {
    // The lambda runs once, on the first call. Both decoding benchmarks call this function before
    // they start their clock, so drawing and encoding the picture never count as decoding.
    static const std::string path = [] {
        const std::string file = (Dir().path() / "big.jpg").string();
        PhotoLike(6000, 4000).save(QString::fromStdString(file), "jpeg", 90);
        return file;
    }();
    return path;
}

// Milliseconds per run of `command` over `runs` runs; nothing, and the benchmark stopped,
// when a run failed.
std::optional<double> TimeCommand(benchmark::State& state, const std::string& command, int runs) {
    // Adds up the seconds of the runs and returns their mean: 5 runs taking 0.4 s together give
    // 0.4 * 1000 / 5 = 80 ms. `runs` must be above zero, as it is the divisor.
    double seconds = 0;
    for (int i = 0; i < runs; ++i) {
        const auto run = kv::bench::RunPeerCommand(command);
        if (kv::bench::PeerFailed(state, run)) {
            return std::nullopt;
        }
        seconds += run.seconds;
    }
    return seconds * 1000.0 / runs;
}

void PreviewOfLargeJpeg(benchmark::State& state) {
    const std::string& path = BigJpeg();
    kv::image::LoadRequest request;
    // The view is far smaller than the picture; even the 1/8 scale given to djpeg below yields 750
    // × 500, which still covers it.
    request.viewWidth = 172;
    request.viewHeight = 146;
    const auto start = Clock::now();
    for (auto _ : state) {
        auto result = kv::image::ImageFile::Load(path, request);
        if (!result.Ok()) {
            state.SkipWithError(result.error.text.c_str());
            break;
        }
        // Using the width keeps the compiler from treating the loaded result as unused.
        benchmark::DoNotOptimize(result.image.pixmap.Width());
    }
    // The mean is taken here, before djpeg runs, so that the peer's time cannot slip into ours.
    state.counters["ours_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
        static_cast<double>(state.iterations());
    if (const auto ms = TimeCommand(state, "djpeg -scale 1/8 -outfile /dev/null " + path, 5)) {
        state.counters["djpeg_scale_1_8_ms"] = *ms;
    }
}
// A fixed count stops the library from choosing its own number of iterations for so slow a body.
BENCHMARK(PreviewOfLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(5);

void FullDecodeOfLargeJpeg(benchmark::State& state) {
    const std::string& path = BigJpeg();
    const auto start = Clock::now();
    for (auto _ : state) {
        auto result = kv::image::ImageFile::Load(path);
        if (!result.Ok()) {
            state.SkipWithError(result.error.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.image.pixmap.Width());
    }
    state.counters["ours_ms"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
        static_cast<double>(state.iterations());
    // Three runs, as many as the iterations registered for our own decode, with the output thrown
    // away.
    if (const auto ms = TimeCommand(state, "djpeg -outfile /dev/null " + path, 3)) {
        state.counters["djpeg_ms"] = *ms;
    }
}
BENCHMARK(FullDecodeOfLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void SaveHundredHdJpegs(benchmark::State& state) {
    const QImage hd = PhotoLike(1920, 1080);
    const auto pixmap = kv::image::PixmapFromQImage(hd);
    // cjpeg reads the same picture from this PPM file, while our side gets it as a pixmap in
    // memory. Both are prepared before the clock starts.
    const std::string ppm = (Dir().path() / "hd.ppm").string();
    hd.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(ppm), "ppm");
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            kv::image::SaveRequest request;
            request.target = (Dir().path() / ("out" + std::to_string(i) + ".jpg")).string();
            // Keep this equal to the -quality given to cjpeg below, or the two sides no longer do
            // the same work.
            request.jpegQuality = 75;
            // SaveImage hands back an error that tests true on failure; the return then leaves
            // both counters unset.
            if (auto error = kv::image::SaveImage(*pixmap, request)) {
                state.SkipWithError(error.text.c_str());
                return;
            }
        }
    }
    state.counters["ours_ms_per_100"] =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
        static_cast<double>(state.iterations());
    const std::string out = (Dir().path() / "cjpeg.jpg").string();
    // Each run encodes one picture over the same output file, so the mean is per picture; times
    // 100 it matches our batch figure, for example 5 ms becoming 500 ms.
    if (const auto ms = TimeCommand(state, "cjpeg -quality 75 -outfile " + out + " " + ppm, 100)) {
        state.counters["cjpeg_ms_per_100"] = *ms * 100.0;
    }
}
// One iteration already holds 100 saves.
BENCHMARK(SaveHundredHdJpegs)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Initialize takes the benchmark flags out of argc and argv, and has to come before the run
    // for filters and output options to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
