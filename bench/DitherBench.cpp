#include "platform/image/PixmapFixtures.h"
#include "platform/image/pixels/ColourReduction.h"
#include "platform/image/pixels/PaletteQuantiser.h"
#include "platform/image/pixels/Pixmap.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <benchmark/benchmark.h>

namespace {

using namespace kv::image;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const Pixmap& Picture() {
    static const Pixmap picture = test::Photo(kWidth, kHeight, 11);
    return picture;
}

const std::vector<Rgb>& PicturePalette() {
    static const std::vector<Rgb> palette = OptimalPalette(Picture(), 256);
    return palette;
}

const QImage& PictureAsQImage() {
    static const QImage image = [] {
        QImage out(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            RowToRgba32(Picture(), y, out.scanLine(y), RgbaLayout::Argb32);
        }
        return out;
    }();
    return image;
}

void SetPixels(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}

// Floyd-Steinberg onto a given 256-colour palette, 12 megapixels.
void FloydSteinbergOnto256(benchmark::State& state) {
    const Pixmap& picture = Picture();
    const std::vector<Rgb>& palette = PicturePalette();
    for (auto _ : state) {
        PixmapResult out = ReduceToPalette(picture, palette, {DitherMethod::FloydSteinberg, true});
        benchmark::DoNotOptimize(out);
    }
    SetPixels(state);
}
BENCHMARK(FloydSteinbergOnto256)->Unit(benchmark::kMillisecond);

// The same picture and palette through the display toolkit's own conversion. Given a colour
// table it maps each pixel to the nearest entry and does not dither (a flat grey stays flat),
// so NearestOnto256 below is its like-for-like partner.
void ToolkitDiffuseDitherOnto256(benchmark::State& state) {
    const QImage& image = PictureAsQImage();
    QList<QRgb> table;
    for (const Rgb& c : PicturePalette()) {
        table.push_back(qRgb(c.r, c.g, c.b));
    }
    for (auto _ : state) {
        QImage out = image.convertToFormat(QImage::Format_Indexed8, table, Qt::DiffuseDither);
        benchmark::DoNotOptimize(out);
    }
    SetPixels(state);
}
BENCHMARK(ToolkitDiffuseDitherOnto256)->Unit(benchmark::kMillisecond);

// Nearest entry without dithering, onto the same palette.
void NearestOnto256(benchmark::State& state) {
    const Pixmap& picture = Picture();
    const std::vector<Rgb>& palette = PicturePalette();
    for (auto _ : state) {
        PixmapResult out = ReduceToPalette(picture, palette, {DitherMethod::None});
        benchmark::DoNotOptimize(out);
    }
    SetPixels(state);
}
BENCHMARK(NearestOnto256)->Unit(benchmark::kMillisecond);

// Making the 256-colour palette of the picture on its own.
void OptimalPalette256(benchmark::State& state) {
    const Pixmap& picture = Picture();
    for (auto _ : state) {
        std::vector<Rgb> palette = OptimalPalette(picture, 256);
        benchmark::DoNotOptimize(palette);
    }
    SetPixels(state);
}
BENCHMARK(OptimalPalette256)->Unit(benchmark::kMillisecond);

// The whole 256-colour reduction as the image control asks for it (palette and dithering).
void Reduce256FloydSteinberg(benchmark::State& state) {
    const Pixmap& picture = Picture();
    for (auto _ : state) {
        Pixmap out =
            ReduceColours(picture, ColourReduction::Colours256, {DitherMethod::FloydSteinberg});
        benchmark::DoNotOptimize(out);
    }
    SetPixels(state);
}
BENCHMARK(Reduce256FloydSteinberg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
