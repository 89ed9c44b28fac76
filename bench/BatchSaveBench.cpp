// A batch save-as as a user runs it from the command line: full-HD BMPs saved as JPEG quality
// 75 through --batch, beside GraphicsMagick's mogrify over the same files, on all the cores
// this process may use; then 300 such files on 2 cores, with the run's peak memory.
#include "support/TestDir.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Times whole processes rather than functions: pictures and a batch list are written to a
// temporary folder, the program is started on that list, and its wall time, exit status and peak
// memory are collected when it ends. GraphicsMagick gets copies of the first hundred pictures in a
// folder of its own. The second run extends the first run's folder and replaces its list, so it
// must come after the first has finished. The exit code is 0 only if all three runs succeeded.
extern char** environ;

namespace {

namespace stdfs = std::filesystem;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 24-bit BMP with gradients and some grain, so that JPEG has real work to do.
std::vector<std::uint8_t> PhotoLikeBmp(int seed) {
    // BMP rows are padded to a multiple of 4 bytes. At 1920 pixels a row is 5,760 bytes, which
    // needs no padding, so the pixels take 5,760 * 1080 = 6,220,800 bytes.
    const int rowBytes = (kWidth * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes) * kHeight;
    std::vector<std::uint8_t> file(54 + pixelBytes, 0);
    // BMP numbers are little-endian; writing byte by byte keeps that independent of the machine
    // and of alignment.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // The pixels start behind the 14-byte file header and the 40-byte information header.
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    // A positive height means that rows are stored from the bottom up, so y = 0 below is the
    // lowest row of the picture.
    put32(22, kHeight);
    file[26] = 1;
    file[28] = 24;
    put32(34, pixelBytes);
    // The state of this xorshift generator must not be 0, or it would stay 0. Seeds 0 to 99 add at
    // most 783,981, which neither wraps nor reaches 0, and the same seed gives the same picture in
    // every run.
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = file.data() + 54 + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < kWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Ranges from -16 to 15, and the same value goes to all three channels of a pixel.
            const int grain = static_cast<int>(noise & 31) - 16;
            // Bytes are stored blue, green, red. The clamp matters here: x = 1919 with seed 99
            // gives 3206 / 8 = 400 before the grain, which would wrap in a byte.
            row[3 * x] = static_cast<std::uint8_t>(std::clamp((x + seed * 13) / 8 + grain, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(y / 5 + grain, 0, 255));
            row[3 * x + 2] =
                static_cast<std::uint8_t>(std::clamp(((x ^ y) & 255) / 2 + 64 + grain, 0, 255));
        }
    }
    return file;
}

// The defaults describe a program that could not be started: no time, and status -1, which no exit
// code can equal.
struct Run {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

// Runs `argv` and waits for it: wall time, exit status and the child's peak resident memory.
Run Spawn(const std::vector<std::string>& argv, bool quiet) {
    // The pointers refer to the strings in argv, which outlive the child's start; the list must
    // end with a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        // Only standard error is silenced; standard output still reaches the caller's.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, so the peak of an earlier run cannot leak into a
    // later one. On Linux ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    // Death by a signal is reported as a shell does it: signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// `count` pictures in `folder` and a batch file naming them.
stdfs::path MakeBatch(const stdfs::path& folder, int count) {
    stdfs::create_directories(folder);
    std::string list =
        "D95095 Kestrelvista 95 Batch File\r\n" + std::string(42, '0') + "\r\n500500500150\r\n";
    for (int i = 0; i < count; ++i) {
        const stdfs::path picture = folder / ("photo" + std::to_string(i) + ".bmp");
        // Pictures already there are kept, so a call for 300 after one for 100 writes only the 200
        // new ones. Seeds repeat after 100: photo100 has the same pixels as photo0.
        if (!stdfs::exists(picture)) {
            const auto bytes = PhotoLikeBmp(i % 100);
            std::ofstream(picture, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        list += picture.string() + "\r\n";
    }
    const stdfs::path batch = folder / "photos.kvb";
    // The unnamed stream is closed at the end of the statement, so the list is complete on disk
    // before a child reads it.
    std::ofstream(batch, std::ios::binary) << list;
    return batch;
}

// Counts the cores this process is allowed to use, not those of the machine; 1 if the mask cannot
// be read.
int CoresOf() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

} // namespace

int main() {
    kv::test::TestDir dir;
    const std::string program = KV_PROGRAM_FILE;
    const stdfs::path home = dir.MakeDir("home");

    // 100 files on every core, beside mogrify over a copy of the same files.
    const stdfs::path batch = MakeBatch(dir.path() / "hundred", 100);
    const stdfs::path out = dir.MakeDir("out");
    const Run ours = Spawn({program, "--home", home.string(), "--batch", batch.string(), "--to",
                            out.string(), "--format", "JPG", "--quality", "75"},
                           true);
    // mogrify writes each JPEG beside its source, so it works on copies, made before its clock
    // starts.
    const stdfs::path peer = dir.MakeDir("peer");
    std::vector<std::string> mogrify = {"gm", "mogrify", "-format", "jpg", "-quality", "75"};
    for (int i = 0; i < 100; ++i) {
        const stdfs::path copy = peer / ("photo" + std::to_string(i) + ".bmp");
        stdfs::copy_file(dir.path() / "hundred" / ("photo" + std::to_string(i) + ".bmp"), copy);
        mogrify.push_back(copy.string());
    }
    const Run theirs = Spawn(mogrify, true);
    std::printf("cores: %d\n", CoresOf());
    std::printf(
        "100 full-HD BMP -> JPEG 75: --batch %.2f s (status %d), gm mogrify %.2f s (status %d), "
        "ratio %.1f x\n",
        ours.seconds, ours.status, theirs.seconds, theirs.status,
        ours.seconds > 0 ? theirs.seconds / ours.seconds : 0.0);

    // 300 files on 2 cores.
    const stdfs::path many = MakeBatch(dir.path() / "hundred", 300);
    const stdfs::path outMany = dir.MakeDir("out300");
    const Run twoCores =
        Spawn({"taskset", "-c", "0,1", program, "--home", home.string(), "--batch", many.string(),
               "--to", outMany.string(), "--format", "JPG", "--quality", "75"},
              true);
    std::printf("300 full-HD BMP -> JPEG 75 on 2 cores: %.2f s (status %d), peak memory %.1f MB\n",
                twoCores.seconds, twoCores.status, twoCores.peakKilobytes / 1024.0);
    return ours.status == 0 && theirs.status == 0 && twoCores.status == 0 ? 0 : 1;
}
