#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace kv::bench {

// One run of the tool a benchmark is compared with.
struct PeerRun {
    double seconds = 0;
    std::string error; // empty when the tool ran and exited with status 0

    bool ok() const { return error.empty(); }
};

// Runs `command` through the shell and times it. A missing tool (the shell's 127), a
// non-zero exit or a signal is an error: a ratio against a tool that did not run is no ratio.
inline PeerRun RunPeerCommand(const std::string& command) {
    PeerRun run;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == -1) {
        run.error = "cannot start a shell for: " + command;
    } else if (WIFSIGNALED(status)) {
        run.error = "killed by signal " + std::to_string(WTERMSIG(status)) + ": " + command;
    } else if (WEXITSTATUS(status) == 127) {
        run.error = "peer tool not found: " + command;
    } else if (WEXITSTATUS(status) != 0) {
        run.error =
            "peer tool exited with status " + std::to_string(WEXITSTATUS(status)) + ": " + command;
    }
    return run;
}

// Stops the benchmark with the peer's error; true when it did.
inline bool PeerFailed(benchmark::State& state, const PeerRun& run) {
    if (run.ok()) {
        return false;
    }
    state.SkipWithError(run.error.c_str());
    return true;
}

} // namespace kv::bench
