// From the start of the process to its main window mapped and painted, with an empty program
// home, beside a minimal Qt Widgets window program (bench_MinimalWindow) measured in the same
// run, alternately. The clock starts before the process is spawned, so the dynamic loader's
// work is in it; each program reports the monotonic time of its first paint on a pipe
// (KV_FIRST_PAINT_FD). At that moment the bench counts the shared libraries the process has
// mapped, and whether the movie engine, the synthesizer or GraphicsMagick is among them.
// Runs on $DISPLAY when it is set, else on Qt's offscreen platform. Goal: the program at most
// 1.5 times the minimal window.
#include "support/TestDir.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPaintLimitMs = 20'000;

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct Maps {
    int libraries = 0;
    bool movieEngine = false;
    bool synthesizer = false;
    bool graphicsMagick = false;
};

Maps MapsOf(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string file = line.substr(slash);
        if (file.find(".so") != std::string::npos) {
            files.insert(file);
        }
    }
    Maps found;
    found.libraries = static_cast<int>(files.size());
    for (const std::string& file : files) {
        found.movieEngine |= file.find("libmpv") != std::string::npos;
        found.synthesizer |= file.find("libfluidsynth") != std::string::npos;
        found.graphicsMagick |= file.find("GraphicsMagick") != std::string::npos;
    }
    return found;
}

struct Start {
    double ms = -1; // spawn to first paint
    Maps maps;
};

// Spawns `argv` with the paint pipe, waits for its report, reads its maps and kills it.
Start Measure(std::vector<std::string> argv) {
    Start start;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return start;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("KV_FIRST_PAINT_FD=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("KV_FIRST_PAINT_FD=" + std::to_string(pipeFds[1]));
    if (!std::getenv("DISPLAY")) {
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    }
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const long long began = MonotonicNs();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return start;
    }
    pollfd wait{pipeFds[0], POLLIN, 0};
    char line[64] = {};
    if (::poll(&wait, 1, kPaintLimitMs) == 1) {
        const ssize_t got = ::read(pipeFds[0], line, sizeof line - 1);
        if (got > 0) {
            const long long painted = std::atoll(line);
            start.maps = MapsOf(pid);
            start.ms = static_cast<double>(painted - began) / 1e6;
        }
    }
    ::close(pipeFds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return start;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartToPaintedWindow(benchmark::State& state) {
    std::vector<double> program;
    std::vector<double> minimal;
    Maps programMaps;
    Maps minimalMaps;
    for (auto _ : state) {
        // An empty home each time: nothing read, nothing another start left.
        kv::test::TestDir home;
        const Start own =
            Measure({KV_PROGRAM_FILE, "--home", home.path().string(), "--no-effects"});
        const Start bare = Measure({KV_MINIMAL_WINDOW_FILE});
        if (own.ms < 0 || bare.ms < 0) {
            state.SkipWithError("a program did not report its first paint");
            return;
        }
        program.push_back(own.ms);
        minimal.push_back(bare.ms);
        programMaps = own.maps;
        minimalMaps = bare.maps;
        state.SetIterationTime(own.ms / 1e3);
    }
    const double own = Median(program);
    const double bare = Median(minimal);
    state.counters["program_ms_median"] = own;
    state.counters["minimal_ms_median"] = bare;
    state.counters["ratio"] = bare > 0 ? own / bare : 0;
    state.counters["program_libraries"] = programMaps.libraries;
    state.counters["minimal_libraries"] = minimalMaps.libraries;
    state.counters["program_has_movie_engine"] = programMaps.movieEngine ? 1 : 0;
    state.counters["program_has_synthesizer"] = programMaps.synthesizer ? 1 : 0;
    state.counters["program_has_graphicsmagick"] = programMaps.graphicsMagick ? 1 : 0;
    state.counters["goal_met"] = bare > 0 && own <= 1.5 * bare ? 1 : 0;
}
BENCHMARK(StartToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
