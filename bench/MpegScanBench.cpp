// Counting the pictures of a 64 MB MPEG video stream, as an elementary stream and carried in
// the 2 KB packs of a program stream, beside memchr over the same bytes (the memory's speed).
#include "fixtures/MovieFixtures.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/mpeg/MpegReader.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

namespace fx = kv::fixtures;

// Builds a synthetic video stream in memory and times ReadMpeg on it, bare and wrapped in packs.
// Both streams are built once and kept, so their making stays outside the timed loops. The memchr
// benchmark walks the bare stream and gives a throughput to set beside the reader's.
constexpr std::size_t kStreamBytes = 64u << 20;

// Pictures of about 20 KB of noise in which no start code prefix arises.
fx::Bytes MakeElementary() {
    fx::Bytes out = fx::SequenceHeader(720, 576, 2, 3);
    // A fixed seed gives the same stream in every run.
    std::uint32_t noise = 12345;
    while (out.size() < kStreamBytes) {
        const fx::Bytes picture = fx::PictureHeader();
        out.insert(out.end(), picture.begin(), picture.end());
        for (int i = 0; i < 20'000; ++i) {
            noise = noise * 1103515245u + 12345u;
            auto byte = static_cast<std::uint8_t>(noise >> 16);
            // After two zero bytes a 0 or 1 becomes 2, so 00 00 01 is stored as 00 00 02 and only
            // the real headers start a picture.
            if (byte <= 1 && out[out.size() - 1] == 0 && out[out.size() - 2] == 0) {
                byte = 2;
            }
            out.push_back(byte);
        }
    }
    return out;
}

fx::Bytes MakeProgram(const fx::Bytes& elementary) {
    fx::Bytes out;
    for (std::size_t at = 0; at < elementary.size(); at += 2000) {
        const fx::Bytes pack = fx::PackHeader(90000 + at, 3528, true);
        // The last packet takes what is left: 4,500 bytes would give 2000, 2000 and 500. The cuts
        // ignore picture bounds.
        const std::size_t n = std::min<std::size_t>(2000, elementary.size() - at);
        const fx::Bytes payload(elementary.begin() + static_cast<std::ptrdiff_t>(at),
                                elementary.begin() + static_cast<std::ptrdiff_t>(at + n));
        const fx::Bytes packet = fx::PesPacket(0xE0, payload, -1, true);
        out.insert(out.end(), pack.begin(), pack.end());
        out.insert(out.end(), packet.begin(), packet.end());
    }
    return out;
}

const fx::Bytes& Elementary() {
    static const fx::Bytes bytes = MakeElementary();
    return bytes;
}

void Count(benchmark::State& state, const fx::Bytes& file) {
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const kv::formats::MemorySource source(file);
        const auto result = kv::formats::ReadMpeg(source);
        // A read without info counts as 0 frames, so check the frames counter before trusting the
        // speed.
        frames = result.info ? result.info->frameCount : 0;
        benchmark::DoNotOptimize(frames);
    }
    // Counts the whole file, so for the program stream the pack and packet headers are included.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_MpegElementaryStream64Mb(benchmark::State& state) {
    Count(state, Elementary());
}
BENCHMARK(BM_MpegElementaryStream64Mb)->Unit(benchmark::kMillisecond);

void BM_MpegProgramStream64Mb(benchmark::State& state) {
    static const fx::Bytes program = MakeProgram(Elementary());
    Count(state, program);
}
BENCHMARK(BM_MpegProgramStream64Mb)->Unit(benchmark::kMillisecond);

void BM_MemchrOverTheSameBytes(benchmark::State& state) {
    const fx::Bytes& bytes = Elementary();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const std::uint8_t* p = bytes.data(); p < bytes.data() + bytes.size(); ++p) {
            // Searches for 1, the last byte of a start code prefix. p lands on the hit and the
            // loop's ++p steps past it; noise holds one about every 256 bytes, so each search is
            // short.
            p = static_cast<const std::uint8_t*>(
                std::memchr(p, 1, static_cast<std::size_t>(bytes.data() + bytes.size() - p)));
            if (p == nullptr) {
                break;
            }
            ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemchrOverTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
