#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace kv::bench {

// Runs the registered benchmarks inside an off-screen QApplication, for those that create
// windows, fonts or images.
inline int RunBenchmarksWithQt(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kv::bench
