// A large copy beside `cp` followed by `sync` of the target, on the same volume and in the same
// run: throughput of both and their ratio, how soon Cancel is answered, and the most the copy
// allocates (copy_file_range, and the buffered path of a file system that refuses it).
// KV_COPY_BENCH_BYTES sets the size (default 2 GB); KV_COPY_BENCH_DIR the folder (default a
// temporary one).
#include "platform/fs/copy/SafeCopy.h"
#include "support/TestDir.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Counts the bytes that C++ code holds on the heap by replacing the global new and delete, and
// uses that count to find the most a file copy allocates. One source file is written on first use
// and shared by the three benchmarks, each of which sets its own time by hand because a pass also
// includes work that must not be timed. The copy is measured against cp with sync, then with
// copy_file_range refused, and last with a cancel arriving at different moments. A step that fails
// aborts the program, so no figure comes from a broken copy.
std::atomic<long long> allocatedNow{0};
// The highest count since TimeOurCopy last reset it.
std::atomic<long long> allocatedPeak{0};

// A size of 0 becomes 1 because malloc(0) may return null, which would look like running out of
// memory. The count uses the block's usable size, the same figure that Release subtracts, so the
// two balance.
void* Allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) {
        throw std::bad_alloc();
    }
    const long long now =
        allocatedNow.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
        static_cast<long long>(malloc_usable_size(block));
    long long peak = allocatedPeak.load();
    // A failed exchange loads the current peak into the variable and the test runs again. With now
    // = 120 and peak = 100, another thread storing 130 first ends the loop and 130 stays.
    while (now > peak && !allocatedPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Release(void* block) {
    if (block) {
        // The size has to be read before the block is freed.
        allocatedNow.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
        std::free(block);
    }
}

} // namespace

// Replacing these operators covers the whole program, libraries that use new included. Memory
// taken straight from malloc or mmap is not counted.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
// The sized forms ignore the size passed in, since Release has to subtract what Allocate added.
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

long long BenchBytes() {
    // Expects a plain number of bytes: atoll stops at the first character that is no digit, so
    // "2GB" would mean 2.
    const char* text = std::getenv("KV_COPY_BENCH_BYTES");
    return text ? std::atoll(text) : 2'000'000'000LL;
}

// Holds the folder and the source file for all copies. The temporary folder is made in either
// case, but used only if no other folder is chosen.
struct Place {
    kv::test::TestDir temporary;
    stdfs::path folder;
    std::string source;
    long long bytes;

    Place() : bytes(BenchBytes()) {
        const char* chosen = std::getenv("KV_COPY_BENCH_DIR");
        // A subfolder of the chosen folder, because the destructor deletes it with all its
        // contents.
        folder = chosen ? stdfs::path(chosen) / "kv-copy-bench" : temporary.path();
        stdfs::create_directories(folder);
        source = (folder / "source.bin").string();
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string block(8 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Fills the block with varied bytes, so that the file is not one long run of zeros.
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        // The last block may be short: 2,000,000,000 bytes are 238 blocks of 8,388,608 and a rest
        // of 3,511,296. The fsync afterwards gets the source onto the volume, so its write-back
        // does not fall into the timed copies.
        for (long long written = 0; written < bytes;) {
            const auto n = static_cast<std::size_t>(
                std::min<long long>(static_cast<long long>(block.size()), bytes - written));
            if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) {
                std::abort();
            }
            written += static_cast<long long>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    ~Place() {
        if (std::getenv("KV_COPY_BENCH_DIR")) {
            // The error code keeps remove_all from throwing out of a destructor.
            std::error_code ignored;
            stdfs::remove_all(folder, ignored);
        }
    }
};

Place& ThePlace() {
    static Place place;
    return place;
}

// Returns the raw wait status, which is 0 only for a normal exit with code 0; a command that
// cannot be started ends with 127. The child leaves by _exit so that it does not run the parent's
// static destructors, among them the one that deletes the folder.
int Run(const std::vector<std::string>& argv) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double TimeCpAndSync(const Place& place) {
    const std::string target = (place.folder / "by-cp.bin").string();
    ::unlink(target.c_str());
    const auto start = Clock::now();
    // cp alone may return while the data is still in the page cache, so the sync belongs to the
    // time. Starting both processes is included.
    if (Run({"cp", place.source, target}) != 0 || Run({"sync", target}) != 0) {
        std::abort();
    }
    const double seconds = Seconds(Clock::now() - start);
    ::unlink(target.c_str());
    return seconds;
}

double TimeOurCopy(const Place& place, kv::fs::FileIo& io, long long* peak) {
    const std::string target = (place.folder / "by-us.bin").string();
    ::unlink(target.c_str());
    // Peak and baseline start from the same count, so their difference is what the copy added:
    // with 5 MB held before and a peak of 13 MB, 8 MB is reported. Other threads must not allocate
    // meanwhile.
    allocatedPeak.store(allocatedNow.load());
    const long long before = allocatedNow.load();
    const auto start = Clock::now();
    const kv::fs::CopyOutcome outcome = kv::fs::CopyFileSafely(io, place.source, target);
    const double seconds = Seconds(Clock::now() - start);
    if (!outcome.ok()) {
        std::abort();
    }
    *peak = allocatedPeak.load() - before;
    ::unlink(target.c_str());
    return seconds;
}

// copy_file_range refused, as on file systems that do not offer it.
class BufferedOnly final : public kv::fs::SystemFileIo {
public:
    // The refusal is returned as a negative errno value; all other calls remain those of
    // SystemFileIo.
    ssize_t CopyFileRange(int, int, std::size_t) override { return -EXDEV; }
};

void BM_CopyBesideCpAndSync(benchmark::State& state) {
    Place& place = ThePlace();
    // Larger than any real time, so the first round replaces both.
    double ours = 1e9, theirs = 1e9;
    long long peak = 0;
    for (auto _ : state) {
        // Alternating, best of two each, so that neither meets a colder cache.
        for (int round = 0; round < 2; ++round) {
            theirs = std::min(theirs, TimeCpAndSync(place));
            long long roundPeak = 0;
            ours = std::min(ours, TimeOurCopy(place, kv::fs::SystemIo(), &roundPeak));
            peak = std::max(peak, roundPeak);
        }
        state.SetIterationTime(ours);
    }
    const double megabytes = static_cast<double>(place.bytes) / 1e6;
    state.counters["ours_MBps"] = megabytes / ours;
    state.counters["cp_sync_MBps"] = megabytes / theirs;
    // Above 1 means that our copy is faster: 4 s for cp and sync against 2 s gives 2.
    state.counters["ratio"] = theirs / ours;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
}
// One pass is enough, as the body does its own repeating.
BENCHMARK(BM_CopyBesideCpAndSync)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BufferedCopyAllocation(benchmark::State& state) {
    Place& place = ThePlace();
    BufferedOnly io;
    long long peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds = TimeOurCopy(place, io, &peak);
        state.SetIterationTime(seconds);
    }
    state.counters["MBps"] = static_cast<double>(place.bytes) / 1e6 / seconds;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_BufferedCopyAllocation)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cancel pressed while a chunk is under way: the time until the copy has returned with its
// temporary file removed.
void BM_CancelAnswer(benchmark::State& state) {
    Place& place = ThePlace();
    const std::string target = (place.folder / "cancelled.bin").string();
    double worst = 0;
    for (auto _ : state) {
        // Each round cancels at a later point: round 0 after the first progress call, round 4
        // after five calls and a further 12 ms.
        for (int round = 0; round < 5; ++round) {
            std::atomic<bool> cancel{false};
            std::atomic<int> chunks{0};
            kv::fs::CopyOptions options;
            options.cancel = &cancel;
            options.progress = [&](std::int64_t) { ++chunks; };
            // Written by the worker and read here only after join, which makes the plain variable
            // free of a race.
            Clock::time_point returned;
            std::thread worker([&] {
                const auto outcome =
                    kv::fs::CopyFileSafely(kv::fs::SystemIo(), place.source, target, options);
                returned = Clock::now();
                // A copy that finished before the cancel also lands here, so the source must be
                // large enough to be still under way in the last round.
                if (outcome.status != kv::fs::CopyStatus::kCancelled) {
                    std::abort();
                }
            });
            while (chunks.load() < 1 + round) {
                std::this_thread::yield();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
            // Read before the flag is set, so the measured time cannot come out too short.
            const auto pressed = Clock::now();
            cancel = true;
            worker.join();
            worst = std::max(worst, Seconds(returned - pressed));
            // A cancelled copy must leave nothing under the target's name.
            if (stdfs::exists(target)) {
                std::abort();
            }
        }
        state.SetIterationTime(worst);
    }
    state.counters["worst_cancel_ms"] = worst * 1000;
}
BENCHMARK(BM_CancelAnswer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
