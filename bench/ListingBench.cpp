// Listing a directory of 100,000 files for the file list, beside `ls -f` on the same directory.
#include "PeerCommand.h"
#include "platform/fs/Listing.h"
#include "support/TestDir.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Times the listing functions over one shared directory, which the first benchmark to need it
// fills before its timed loop. The file listings go through ListWith, which differs only in
// patterns and flags, while the subdirectory listing has its own loop. After its loop each
// benchmark runs ls once, and a failed peer run turns the result into an error.
constexpr int kFileCount = 100000;
constexpr std::array kExtensions = {".AVI", ".bmp", ".wav", ".TXT", ".mid", ".jpg", ".Mov", ".doc"};

void Fill(const kv::test::TestDir& dir) {
    std::string path;
    for (int i = 0; i < kFileCount; ++i) {
        char name[32];
        // 7919 shares no factor with 100,000, so each number comes up exactly once, in scattered
        // order: i = 1 gives 007919, i = 2 gives 015838. The largest product, about 792 million,
        // still fits an int.
        std::snprintf(name, sizeof name, "/File%06d%s", (i * 7919) % kFileCount,
                      kExtensions[static_cast<std::size_t>(i) % kExtensions.size()]);
        path = dir.path().string() + name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd >= 0) {
            const char byte = 'x';
            // Odd i writes one byte, even i none.
            [[maybe_unused]] const auto written = ::write(fd, &byte, i % 2);
            ::close(fd);
        }
    }
}

const kv::test::TestDir& BigDirectory() {
    static const kv::test::TestDir dir;
    // Initialised after dir and only once, so later calls reuse the filled directory.
    static const bool filled = (Fill(dir), true);
    (void)filled;
    return dir;
}

// The tool a user would reach for: the same directory, unsorted, names only.
kv::bench::PeerRun RunLsF() {
    return kv::bench::RunPeerCommand("ls -f '" + BigDirectory().path().string() + "' > /dev/null");
}

void ListWith(benchmark::State& state, const char* patterns, bool hidden, bool system) {
    const auto dir = BigDirectory().path().string();
    std::size_t listed = 0;
    for (auto _ : state) {
        auto files = kv::fs::ListFiles(dir, patterns, hidden, system);
        listed = files.value.size();
        benchmark::DoNotOptimize(files);
    }
    state.counters["files"] = static_cast<double>(listed);
    const auto ls = RunLsF();
    if (kv::bench::PeerFailed(state, ls)) {
        return;
    }
    state.counters["ls_f_seconds"] = ls.seconds;
}

void BM_ListEveryFile(benchmark::State& state) {
    ListWith(state, "*.*", true, true);
}

// The media filter with hidden and system files left out: the stored bits are read too.
void BM_ListMediaFilesWithoutHiddenAndSystem(benchmark::State& state) {
    ListWith(state, "*.AVI;*.BMP;*.WAV;*.MID;*.JPG;*.MOV", false, false);
}

// Fill makes plain files only, so this times passing over 100,000 entries that do not qualify.
void BM_ListSubdirectoriesOfTheBigDirectory(benchmark::State& state) {
    const auto dir = BigDirectory().path().string();
    for (auto _ : state) {
        auto dirs = kv::fs::ListSubdirectories(dir, false);
        benchmark::DoNotOptimize(dirs);
    }
    const auto ls = RunLsF();
    if (kv::bench::PeerFailed(state, ls)) {
        return;
    }
    state.counters["ls_f_seconds"] = ls.seconds;
}

BENCHMARK(BM_ListEveryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListMediaFilesWithoutHiddenAndSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSubdirectoriesOfTheBigDirectory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
