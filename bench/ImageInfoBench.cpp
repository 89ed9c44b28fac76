// The image information lines over a mix of picture files of every kind the panel describes,
// each kind alone and the whole mix, as the information mode reads them (one file at a time,
// from disk). Pictures are of the sizes users keep: photographs, scans, drawings, icons.
#include "QtBenchmarkMain.h"
#include "fixtures/ImageFixtures.h"
#include "info/ImageInfo.h"
#include "info/InfoLines.h"
#include "platform/image/MagickCodec.h"
#include "support/TestDir.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

// A placeable metafile of `shapes` rectangles, as a drawing program writes them.
std::vector<std::uint8_t> DrawingWmf(int shapes) {
    std::vector<std::uint8_t> out = kv::fixtures::PlaceableWmfFile();
    // Each rectangle record is 7 words; they go before the closing record (the last 6 bytes).
    std::vector<std::uint8_t> records;
    for (int i = 0; i < shapes; ++i) {
        kv::fixtures::PutLe32(records, 7);
        for (unsigned v :
             {0x041Bu, static_cast<unsigned>(100 + i % 1300), static_cast<unsigned>(200 + i % 1200),
              static_cast<unsigned>(i % 90), static_cast<unsigned>(i % 70)}) {
            kv::fixtures::PutLe16(records, v);
        }
    }
    out.insert(out.end() - 6, records.begin(), records.end());
    // The header's file size in words (at 22 + 6) grows with the records.
    const std::uint32_t words = static_cast<std::uint32_t>((out.size() - 22) / 2);
    kv::fixtures::SetLe32(out, 22 + 6, words);
    return out;
}

struct PictureFiles {
    kv::test::TestDir dir;
    std::vector<std::pair<std::string, QByteArray>> files; // kind, path

    PictureFiles() {
        namespace f = kv::fixtures;
        kv::image::EnsureMagick();
        const std::vector<std::tuple<std::string, std::string, std::vector<std::uint8_t>>> kinds = {
            {"Bmp24", "PHOTO.BMP", f::BmpFile(1600, 1200, 24, 0, 3780)},
            {"Bmp8Rle", "SCAN.RLE", f::BmpFile(1024, 768, 8, 1)},
            {"Pcx8", "PAINT.PCX", f::PcxFile(1024, 768, 8, 1, 96)},
            {"Dcx", "FAX.DCX",
             f::DcxFile({f::PcxFile(1728, 1100, 1, 1, 200), f::PcxFile(1728, 1100, 1, 1, 200)})},
            {"Tga", "RENDER.TGA", f::TgaFile(1024, 768, false, false)},
            {"Gif", "CHART.GIF", f::GifFile(800, 600)},
            {"Jpeg", "CAMERA.JPG", f::JpegFile(f::QuadrantImage(3000, 2000), 85, 72)},
            {"Ico", "APP.ICO", f::IcoFile()},
            {"Wmf", "CLIPART.WMF", DrawingWmf(2000)},
        };
        for (const auto& [kind, name, bytes] : kinds) {
            files.emplace_back(kind, QByteArray::fromStdString(dir.Write(name, bytes).string()));
        }
        const auto tiff = dir.path() / "SCAN.TIF";
        f::WriteTiffPages(tiff.string(), 1700, 2200, 3, 200);
        files.emplace_back("Tiff", QByteArray::fromStdString(tiff.string()));
    }
};

PictureFiles& Files() {
    static PictureFiles files;
    return files;
}

void Describe(benchmark::State& state, const QByteArray& path) {
    kv::info::InfoLines lines;
    lines.Redimension();
    if (!kv::info::ShowImageInfoOfFile(lines, path, &kv::image::ImageFile::LoadBytes)) {
        state.SkipWithError("the picture was not described");
    }
    benchmark::DoNotOptimize(lines.Line(8));
}

void BM_ImageInfoOfKind(benchmark::State& state, std::size_t which) {
    const QByteArray path = Files().files[which].second;
    for (auto _ : state) {
        Describe(state, path);
    }
}

void BM_ImageInfoOfTheMix(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& file : Files().files) {
            Describe(state, file.second);
        }
    }
    state.counters["files"] = static_cast<double>(Files().files.size());
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    for (std::size_t i = 0; i < Files().files.size(); ++i) {
        benchmark::RegisterBenchmark(("BM_ImageInfoOf/" + Files().files[i].first).c_str(),
                                     BM_ImageInfoOfKind, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_ImageInfoOfTheMix", BM_ImageInfoOfTheMix)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
