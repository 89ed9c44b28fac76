// Reading the information of a 2 GB AVI (headers and a 1,000,000-entry idx1 at its end, the
// movie data left sparse), beside ffprobe listing the streams of the same file.
#include "PeerCommand.h"
#include "fixtures/RiffFixtures.h"
#include "platform/formats/avi/AviReader.h"
#include "support/TestDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace kv::test;

// Measures how long it takes to open an AVI whose index alone fills 16 MB, and how fast key frames
// are then found in it. The test file is built on the first request, outside the timed loops, and
// both benchmarks share it until the program ends. One benchmark opens the file anew in each pass
// and afterwards runs ffprobe for comparison; the other opens it once and times only the lookups.
constexpr std::uint64_t kFileBytes = 2ull << 30;
constexpr int kVideoFrames = 600'000;
constexpr int kAudioChunks = 400'000;
constexpr int kKeyEvery = 12;

// A short write counts as a failure too, so no benchmark runs on a file with half an index.
void WriteAt(int fd, const Bytes& bytes, std::uint64_t offset) {
    if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("cannot write the benchmark file");
    }
}

std::string MakeBigAvi(const TestDir& dir) {
    AviLayout layout;
    layout.microSecPerFrame = 41'708;
    layout.maxBytesPerSec = 800'000;
    layout.totalFrames = kVideoFrames;
    AviStreamLayout video = VideoStream("cvid", FourCC("cvid"), 640, 480, 24);
    // 24000 / 1001 is about 23.976 frames a second, which agrees with the 41,708 microseconds per
    // frame in the main header.
    video.scale = 1001;
    video.rate = 24'000;
    video.length = kVideoFrames;
    video.name = "Video";
    AviStreamLayout audio = AudioStream(WaveFormatOf(1, 2, 44100, 16), 0);
    // Each chunk stands for 1,470 samples, a thirtieth of a second at 44,100 Hz. With two channels
    // of 16 bits that makes 1470 * 4 = 5,880 bytes, the size given in the index below.
    audio.length = kAudioChunks * 1470;
    audio.name = "Audio";
    layout.streams = {video, audio};

    RiffWriter head;
    const std::size_t riff = head.Begin("RIFF", "AVI ");
    const std::size_t hdrl = head.Begin("LIST", "hdrl");
    WriteMainHeader(head, layout);
    for (const auto& s : layout.streams) {
        WriteStreamList(head, s);
    }
    head.End(hdrl);
    const std::size_t movi = head.Begin("LIST", "movi");

    const std::uint64_t indexEntries = kVideoFrames + kAudioChunks;
    // The index has to end exactly where the file ends: 8 bytes of chunk header and 1,000,000
    // entries of 16 bytes put its start at 2,147,483,648 - 16,000,008 = 2,131,483,640.
    const std::uint64_t indexAt = kFileBytes - (8 + indexEntries * 16);
    head.PatchU32(riff + 4, static_cast<std::uint32_t>(kFileBytes - 8));
    // A chunk's size leaves out its own 8-byte header, so the list is counted from movi + 8 up to
    // the index. The size is patched in by hand because the movie data never passes through the
    // writer.
    head.PatchU32(movi + 4, static_cast<std::uint32_t>(indexAt - (movi + 8)));

    RiffWriter index;
    index.Code("idx1");
    index.U32(static_cast<std::uint32_t>(indexEntries * 16));
    // Offsets in idx1 count from the list's type code "movi", so the first chunk lies 4 bytes on,
    // just behind that code.
    std::uint32_t offset = 4;
    int audioDone = 0;
    for (int frame = 0; frame < kVideoFrames; ++frame) {
        index.Code("00dc");
        // 0x10 is the key-frame flag. Frames 0, 12, 24 and so on carry it, and the lookups in both
        // benchmarks rely on this pattern.
        index.U32(frame % kKeyEvery == 0 ? 0x10 : 0);
        index.U32(offset);
        index.U32(2000);
        // The next chunk starts after 2,000 bytes of data and the 8-byte chunk header.
        offset += 2008;
        // Two sound chunks for every three frames.
        if (frame % 3 != 0 && audioDone < kAudioChunks) {
            index.Code("01wb");
            index.U32(0x10);
            index.U32(offset);
            index.U32(1470 * 4);
            offset += 1470 * 4 + 8;
            ++audioDone;
        }
    }
    while (audioDone++ < kAudioChunks) {
        index.Code("01wb");
        index.U32(0x10);
        index.U32(offset);
        index.U32(1470 * 4);
    }

    const std::string path = (dir.path() / "big.avi").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // Setting the length without writing leaves a hole between headers and index, which reads as
    // zeros and needs no disk blocks where the file system supports sparse files.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kFileBytes)) != 0) {
        throw std::runtime_error("cannot make the benchmark file");
    }
    WriteAt(fd, head.bytes, 0);
    WriteAt(fd, index.bytes, indexAt);
    ::close(fd);
    return path;
}

const std::string& BigAvi() {
    // Declared before the path, so the folder exists before the file is made in it and lasts until
    // the program ends.
    static const TestDir dir;
    static const std::string path = MakeBigAvi(dir);
    return path;
}

// The tool a user would reach for: ffprobe listing the streams of the same file.
kv::bench::PeerRun RunFfprobe() {
    return kv::bench::RunPeerCommand("ffprobe -v quiet -show_streams '" + BigAvi() +
                                     "' > /dev/null 2>&1");
}

void BM_AviInfoOf2GbFile(benchmark::State& state) {
    const std::string& path = BigAvi();
    std::int64_t key = 0;
    std::int64_t samples = 0;
    for (auto _ : state) {
        const auto result = kv::formats::OpenAviFile(path);
        if (!result.ok()) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        const auto& video = result.file.streams[0];
        // In the index written above, the last key frame at or before frame 599,995 is 49,999 * 12
        // = 599,988.
        key = video.FindSample(kVideoFrames - 5, kv::formats::AviStream::kFindPrev |
                                                     kv::formats::AviStream::kFindKey);
        samples = video.indexedSamples + result.file.streams[1].indexedSamples;
        benchmark::DoNotOptimize(key);
    }
    state.counters["indexed_samples"] = static_cast<double>(samples);
    state.counters["last_key_frame"] = static_cast<double>(key);
    // Timed once: ffprobe walks the whole sparse file, which takes many seconds.
    static const kv::bench::PeerRun ffprobe = RunFfprobe();
    if (kv::bench::PeerFailed(state, ffprobe)) {
        return;
    }
    state.counters["ffprobe_seconds"] = ffprobe.seconds;
}
BENCHMARK(BM_AviInfoOf2GbFile)->Unit(benchmark::kMillisecond);

// Key-frame lookups in the index of that file, once it is read.
void BM_AviKeyFrameLookup(benchmark::State& state) {
    const auto result = kv::formats::OpenAviFile(BigAvi());
    if (!result.ok()) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    const auto& video = result.file.streams[0];
    std::int64_t position = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 600,000, so the positions jump about and reach every frame
        // before one repeats: after 593,925 comes 601,844 - 600,000 = 1,844.
        position = (position + 7919) % kVideoFrames;
        benchmark::DoNotOptimize(video.FindSample(position, kv::formats::AviStream::kFindNext |
                                                                kv::formats::AviStream::kFindKey));
    }
}
BENCHMARK(BM_AviKeyFrameLookup);

} // namespace

BENCHMARK_MAIN();
