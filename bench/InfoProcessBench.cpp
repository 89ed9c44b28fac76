// The information mode as a user runs it over a folder of real files: one process per file,
// over about 1,000 files of every kind the program reads (pictures, WMF among them, AVI, MOV
// and MPEG videos, WAV, MID and RMI sounds, FLI/FLC, executables and icons), beside MediaInfo
// over the same files. Reports the wall time and the CPU time (user + system of the children)
// per file of both, their ratios, and the same per kind.
#include "PeerCommand.h"
#include "fixtures/EpsFixtures.h"
#include "fixtures/ExeFixtures.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/GemFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kFiles = 1000;

namespace f = kv::fixtures;
namespace t = kv::test;

struct Sample {
    std::string name; // the file name of the sample, its extension the kind
    std::vector<std::uint8_t> bytes;
};

// The samples our fixture builders make.
std::vector<Sample> BuiltSamples() {
    std::vector<Sample> samples;
    samples.push_back({"palette.bmp", f::BmpFile(320, 240, 8)});
    samples.push_back({"picture.dib", f::BmpFile(160, 120, 24)});
    samples.push_back({"runs.rle", f::BmpFile(320, 240, 8, 1)});
    samples.push_back(
        {"fax.dcx", f::DcxFile({f::PcxFile(200, 100, 1, 1), f::PcxFile(200, 100, 1, 1)})});
    samples.push_back({"sixteen.pcx", f::PcxFile(320, 200, 1, 4)});
    samples.push_back({"colour.tga", f::TgaFile(160, 120, false, false)});
    samples.push_back({"drawing.wmf", f::PlaceableWmfFile()});
    samples.push_back({"icon.ico", f::IcoFile()});
    samples.push_back({"ventura.img", f::EncodeGemImg(f::GemSamplePicture(320, 200, 1))});
    samples.push_back({"drawn.eps", f::DosEpsFile(f::PlainEpsText("%%BoundingBox: 0 0 72 72"),
                                                  f::PlaceableWmfFile(), {})});
    const auto smf =
        t::BuildSmf(1, 96,
                    {{t::Tempo(0, 500000), t::EndOfTrack()},
                     {t::NoteOn(0, 0, 60, 90), t::NoteOff(96, 0, 60), t::NoteOn(0, 0, 64, 90),
                      t::NoteOff(96, 0, 64), t::EndOfTrack()}});
    samples.push_back({"song.mid", smf});
    samples.push_back({"song.rmi", t::BuildRmi(smf)});
    samples.push_back({"small.flc", t::EncodeFlic(t::FlicWriteOptions::Sized(true, 320, 200),
                                                  t::FlicTestFrames(320, 200, 20, false))});
    samples.push_back({"small.fli", t::EncodeFlic(t::FlicWriteOptions::Sized(false, 320, 200),
                                                  t::FlicTestFrames(320, 200, 20, false))});
    std::vector<f::exe::ResourceSpec> resources = f::exe::IconResources({{32, 32, 4, 0x12}});
    resources.push_back({16, 1, f::exe::MakeVersionResource(f::exe::VersionSpec{}, true)});
    samples.push_back({"tool.exe", f::exe::MakePe(resources)});
    samples.push_back(
        {"old.dll",
         f::exe::MakeNe({{16, 1, f::exe::MakeVersionResource(f::exe::VersionSpec{}, false)}})});
    t::AviLayout avi;
    avi.streams = {t::VideoStream("cvid", t::FourCC("cvid"), 320, 240, 24),
                   t::AudioStream(t::WaveFormatOf(1, 2, 22050, 16), 400)};
    avi.index = t::VideoIndex(100, 10);
    samples.push_back({"built.avi", t::BuildAvi(avi)});
    f::QtMovieSpec mov;
    mov.frames = 50;
    mov.sound = true;
    samples.push_back({"built.mov", f::MakeMovie(mov)});
    f::MpegSpec mpg;
    mpg.packs = 20;
    samples.push_back({"built.mpg", f::MakeProgramStream(mpg)});
    return samples;
}

// The samples ffmpeg writes, as other programs write them: name and encoder arguments.
const std::vector<std::pair<std::string, std::string>> kEncoded = {
    {"photo.jpg", "-f lavfi -i testsrc2=size=1280x960 -frames:v 1 -q:v 3"},
    {"thumb.jpg", "-f lavfi -i testsrc2=size=160x120 -frames:v 1 -q:v 5"},
    {"scan.tif", "-f lavfi -i testsrc2=size=640x480 -frames:v 1 -pix_fmt rgb24"},
    {"anim.gif", "-f lavfi -i testsrc2=size=320x240:rate=10 -t 1 -pix_fmt pal8"},
    {"truecolour.bmp", "-f lavfi -i testsrc2=size=640x480 -frames:v 1"},
    {"paint.pcx", "-f lavfi -i testsrc2=size=320x240 -frames:v 1 -c:v pcx -pix_fmt pal8"},
    {"targa.tga", "-f lavfi -i testsrc2=size=320x240 -frames:v 1"},
    {"clip.avi", "-f lavfi -i testsrc2=size=320x240:rate=15 -f lavfi -i sine=r=22050 -t 2 "
                 "-c:v msvideo1 -c:a pcm_s16le"},
    {"camera.avi", "-f lavfi -i testsrc2=size=640x480:rate=25 -f lavfi -i sine=r=44100 -t 2 "
                   "-c:v mjpeg -q:v 5 -c:a pcm_s16le"},
    {"movie.mov", "-f lavfi -i testsrc2=size=320x240:rate=15 -f lavfi -i sine=r=22050 -t 2 "
                  "-c:v mjpeg -q:v 5 -c:a pcm_s16be"},
    {"program.mpg", "-f lavfi -i testsrc2=size=352x240:rate=30000/1001 -f lavfi -i sine=r=44100 "
                    "-t 2 -c:v mpeg1video -b:v 1M -c:a mp2 -f mpeg"},
    {"voice.wav", "-f lavfi -i sine=r=22050 -t 2 -ac 1 -c:a pcm_u8"},
    {"music.wav", "-f lavfi -i sine=r=44100 -t 3 -ac 2 -c:a pcm_s16le"},
};

struct Mix {
    t::TestDir dir;
    std::vector<std::string> files;
    std::string error;

    Mix() {
        std::vector<std::string> samples;
        for (const Sample& sample : BuiltSamples()) {
            samples.push_back(dir.Write("samples/" + sample.name, sample.bytes).string());
        }
        for (const auto& [name, arguments] : kEncoded) {
            const std::string target = (dir.path() / "samples" / name).string();
            const auto run = kv::bench::RunPeerCommand("ffmpeg -v error -nostdin -y " + arguments +
                                                       " '" + target + "' < /dev/null");
            if (!run.ok()) {
                error = run.error;
                return;
            }
            samples.push_back(target);
        }
        // KV_BENCH_KEEP_SAMPLES=DIR keeps one file of each kind there, to look at by hand.
        if (const char* keep = std::getenv("KV_BENCH_KEEP_SAMPLES"); keep && *keep) {
            std::filesystem::copy(dir.path() / "samples", keep,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        // Every sample as often as the others, under names of its kind.
        for (int i = 0; i < kFiles; ++i) {
            const std::filesystem::path sample =
                samples[static_cast<std::size_t>(i) % samples.size()];
            const auto copy =
                dir.path() / "mix" / (std::to_string(i) + "-" + sample.filename().string());
            std::filesystem::create_directories(copy.parent_path());
            std::filesystem::copy_file(sample, copy);
            files.push_back(copy.string());
        }
    }
};

Mix& TheMix() {
    static Mix mix;
    return mix;
}

// Wall and CPU seconds of children, by kind and in all.
struct Times {
    double wall = 0;
    double cpu = 0;
    int files = 0;
};

double Seconds(const timeval& value) {
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

// Runs `argv` with its output thrown away; the child's exit status, or -1 when it did not
// start, and its wall and CPU time added to `times`.
int RunChild(const std::vector<std::string>& argv, Times& times) {
    std::vector<char*> args;
    for (const std::string& argument : argv) {
        args.push_back(const_cast<char*>(argument.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        return -1;
    }
    times.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    ++times.files;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string KindOf(const std::string& file) {
    return std::filesystem::path(file).extension().string();
}

// One pass of `command` + file over the mix; an error text when a run failed.
std::string RunOverMix(const std::vector<std::string>& command, Times& total,
                       std::map<std::string, Times>& byKind) {
    for (const std::string& file : TheMix().files) {
        std::vector<std::string> argv = command;
        argv.push_back(file);
        Times one;
        const int status = RunChild(argv, one);
        if (status != 0) {
            return command[0] +
                   (status < 0 ? " did not start"
                               : " ended with status " + std::to_string(status)) +
                   " on " + file;
        }
        total.wall += one.wall;
        total.cpu += one.cpu;
        ++total.files;
        Times& kind = byKind[KindOf(file)];
        kind.wall += one.wall;
        kind.cpu += one.cpu;
        ++kind.files;
    }
    return {};
}

// The program built with this benchmark, or the one KV_BENCH_PROGRAM names (an older build,
// to compare).
std::string Program() {
    const char* other = std::getenv("KV_BENCH_PROGRAM");
    return other && *other ? other : KV_PROGRAM_FILE;
}

void InfoProcessPerFileBesideMediaInfo(benchmark::State& state) {
    const Mix& mix = TheMix();
    if (!mix.error.empty()) {
        state.SkipWithError(mix.error.c_str());
        return;
    }
    Times ours;
    Times peer;
    std::map<std::string, Times> oursByKind;
    std::map<std::string, Times> peerByKind;
    for (auto _ : state) {
        std::string error = RunOverMix({Program(), "--info"}, ours, oursByKind);
        if (error.empty()) {
            error = RunOverMix({"mediainfo"}, peer, peerByKind);
        }
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const auto perFile = [](double seconds, int files) { return seconds * 1000.0 / files; };
    state.counters["files"] = static_cast<double>(ours.files) / state.iterations();
    state.counters["ours_wall_ms"] = perFile(ours.wall, ours.files);
    state.counters["ours_cpu_ms"] = perFile(ours.cpu, ours.files);
    state.counters["mediainfo_wall_ms"] = perFile(peer.wall, peer.files);
    state.counters["mediainfo_cpu_ms"] = perFile(peer.cpu, peer.files);
    state.counters["wall_ratio"] = ours.wall / peer.wall;
    state.counters["cpu_ratio"] = ours.cpu / peer.cpu;
    // The goal: at most half of the peer's wall time and 0.7 of its CPU time.
    state.counters["wall_goal_met"] = ours.wall <= 0.5 * peer.wall ? 1 : 0;
    state.counters["cpu_goal_met"] = ours.cpu <= 0.7 * peer.cpu ? 1 : 0;

    std::printf("\n%-6s %6s %12s %12s %14s %14s %7s %7s\n", "kind", "files", "ours wall",
                "ours cpu", "mediainfo wall", "mediainfo cpu", "wall x", "cpu x");
    for (const auto& [kind, times] : oursByKind) {
        const Times& other = peerByKind[kind];
        std::printf("%-6s %6d %9.2f ms %9.2f ms %11.2f ms %11.2f ms %7.2f %7.2f\n", kind.c_str(),
                    times.files, perFile(times.wall, times.files), perFile(times.cpu, times.files),
                    perFile(other.wall, other.files), perFile(other.cpu, other.files),
                    times.wall / other.wall, times.cpu / other.cpu);
    }
    std::fflush(stdout);
}
BENCHMARK(InfoProcessPerFileBesideMediaInfo)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
