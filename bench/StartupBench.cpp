// From the start of the process to its main window mapped and painted, with an empty program
// home, beside a minimal Qt Widgets window program (bench_MinimalWindow) measured in the same
// run, alternately. The clock starts before the process is spawned, so the dynamic loader's
// work is in it; each program reports the monotonic time of its first paint on a pipe
// (KV_FIRST_PAINT_FD). At that moment the bench counts the shared libraries the process has
// mapped, and whether the movie engine, the synthesizer or GraphicsMagick is among them.
// Runs on $DISPLAY when it is set, else on Qt's offscreen platform. Goal: the program at most
// 1.5 times the minimal window.
// Starts are noisy (the machine's other work, the window manager): the two programs take turns,
// which one goes first alternating, and the counters give the medians, the quartiles and the
// median of the ratios of the pairs with its quartiles, so that a change is judged by its spread.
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

// The value below which `fraction` of the values lie (nearest rank).
double Quantile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

void StartToPaintedWindow(benchmark::State& state) {
    std::vector<double> program;
    std::vector<double> minimal;
    Maps programMaps;
    Maps minimalMaps;
    std::vector<double> ratios;
    bool programFirst = true;
    for (auto _ : state) {
        // An empty home each time: nothing read, nothing another start left.
        kv::test::TestDir home;
        const auto measureOwn = [&home] {
            return Measure({KV_PROGRAM_FILE, "--home", home.path().string(), "--no-effects"});
        };
        Start own;
        Start bare;
        if (programFirst) {
            own = measureOwn();
            bare = Measure({KV_MINIMAL_WINDOW_FILE});
        } else {
            bare = Measure({KV_MINIMAL_WINDOW_FILE});
            own = measureOwn();
        }
        programFirst = !programFirst;
        if (own.ms < 0 || bare.ms < 0) {
            state.SkipWithError("a program did not report its first paint");
            return;
        }
        program.push_back(own.ms);
        minimal.push_back(bare.ms);
        ratios.push_back(own.ms / bare.ms);
        programMaps = own.maps;
        minimalMaps = bare.maps;
        state.SetIterationTime(own.ms / 1e3);
    }
    const double own = Quantile(program, 0.5);
    const double bare = Quantile(minimal, 0.5);
    state.counters["program_ms_median"] = own;
    state.counters["program_ms_q1"] = Quantile(program, 0.25);
    state.counters["program_ms_q3"] = Quantile(program, 0.75);
    state.counters["minimal_ms_median"] = bare;
    state.counters["minimal_ms_q1"] = Quantile(minimal, 0.25);
    state.counters["minimal_ms_q3"] = Quantile(minimal, 0.75);
    state.counters["ratio"] = bare > 0 ? own / bare : 0;
    state.counters["pair_ratio_median"] = Quantile(ratios, 0.5);
    state.counters["pair_ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["pair_ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["program_libraries"] = programMaps.libraries;
    state.counters["minimal_libraries"] = minimalMaps.libraries;
    state.counters["program_has_movie_engine"] = programMaps.movieEngine ? 1 : 0;
    state.counters["program_has_synthesizer"] = programMaps.synthesizer ? 1 : 0;
    state.counters["program_has_graphicsmagick"] = programMaps.graphicsMagick ? 1 : 0;
    state.counters["goal_met"] = bare > 0 && own <= 1.5 * bare ? 1 : 0;
}
BENCHMARK(StartToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(41)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
