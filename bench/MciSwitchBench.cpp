// Switching files in the MCI window control as the arrow key does it: one file every 50 ms,
// each opened and shown at its first frame. Goal: over 50 files the window is never blocked
// for more than 100 ms, and one engine is alive at the end. A 10 ms timer records the
// longest gap of the user-interface thread. Beside it, the same walk with a new control (and
// so a new engine) per file. Headless outputs.
#include "QtBenchmarkMain.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/EngineDisposal.h"
#include "platform/media/MCIWND.h"
#include "support/TestDir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using kv::media::MCIWND;

constexpr int kFiles = 50;
constexpr int kSwitchEveryMs = 50;
constexpr int kTickMs = 10;
constexpr int kWaitLimitMs = 30'000;

// A 320 × 240 AVI of 2 s in the old Video 1 coding with PCM sound; the hue tells files apart.
QByteArray MakeVideo(const kv::test::TestDir& dir, int index) {
    const QByteArray path = QByteArray::fromStdString(
        (dir.path() / ("walk" + std::to_string(index) + ".avi")).string());
    QProcess ffmpeg;
    ffmpeg.start(
        "ffmpeg",
        {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
         QStringLiteral("testsrc=duration=2:size=320x240:rate=15,hue=h=%1").arg(index * 60), "-f",
         "lavfi", "-i", "sine=f=440:d=2:r=22050", "-c:v", "msvideo1", "-c:a", "pcm_s16le",
         "-shortest", QFile::decodeName(path)});
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
        return QByteArray();
    }
    return path;
}

struct Walk {
    double meanSwitchMs = 0;
    double longestSwitchMs = 0;
    double longestGapMs = 0;
    double longestGapAfterFirstMs = 0; // once the engine is made by the first file
    int shown = 0;                     // files whose first frame was on show by the next switch
    int alive = 0;                     // engines alive at the end, once closed engines are gone
};

// Walks the files, one every 50 ms; `fresh` makes a new control for each file.
Walk WalkFiles(const std::vector<QByteArray>& files, bool fresh) {
    std::unique_ptr<MCIWND> control;
    const auto makeControl = [&] {
        control = std::make_unique<MCIWND>();
        kv::media::InstallDefaultEngines(*control, true);
    };
    makeControl();
    Walk walk;
    int next = 0; // the file the next switch opens
    QEventLoop loop;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6;
        walk.longestGapMs = std::max(walk.longestGapMs, gap);
        if (next > 1) {
            walk.longestGapAfterFirstMs = std::max(walk.longestGapAfterFirstMs, gap);
        }
        sinceTick.restart();
    });
    double totalMs = 0;
    QTimer switcher;
    switcher.setTimerType(Qt::PreciseTimer);
    QObject::connect(&switcher, &QTimer::timeout, [&] {
        if (next > 0 && !control->Frame().isNull()) {
            ++walk.shown;
        }
        if (next == kFiles) {
            switcher.stop();
            loop.quit();
            return;
        }
        if (fresh) {
            makeControl();
        }
        QElapsedTimer clock;
        clock.start();
        control->SetCommand("Open");
        control->SetFileName(files[static_cast<std::size_t>(next % files.size())]);
        control->SetCommand("Seek to start");
        const double ms = clock.nsecsElapsed() / 1e6;
        totalMs += ms;
        walk.longestSwitchMs = std::max(walk.longestSwitchMs, ms);
        ++next;
    });
    sinceTick.start();
    ticker.start(kTickMs);
    switcher.start(kSwitchEveryMs);
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    walk.meanSwitchMs = totalMs / std::max(1, next);
    kv::media::WaitForEngineDisposals(kWaitLimitMs);
    walk.alive = kv::media::LiveEngines();
    // The gap a tick reports includes its own period.
    walk.longestGapMs = std::max(0.0, walk.longestGapMs - kTickMs);
    walk.longestGapAfterFirstMs = std::max(0.0, walk.longestGapAfterFirstMs - kTickMs);
    return walk;
}

void SwitchFiles(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    kv::test::TestDir dir;
    std::vector<QByteArray> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(MakeVideo(dir, i));
        if (files.back().isEmpty()) {
            state.SkipWithError("ffmpeg could not make the videos");
            return;
        }
    }
    Walk worst;
    worst.shown = -1;
    const int madeBefore = kv::media::EnginesMade();
    for (auto _ : state) {
        const Walk walk = WalkFiles(files, fresh);
        worst.meanSwitchMs = std::max(worst.meanSwitchMs, walk.meanSwitchMs);
        worst.longestSwitchMs = std::max(worst.longestSwitchMs, walk.longestSwitchMs);
        worst.longestGapMs = std::max(worst.longestGapMs, walk.longestGapMs);
        worst.longestGapAfterFirstMs =
            std::max(worst.longestGapAfterFirstMs, walk.longestGapAfterFirstMs);
        worst.shown = std::min(worst.shown < 0 ? walk.shown : worst.shown, walk.shown);
        worst.alive = std::max(worst.alive, walk.alive);
        state.SetIterationTime(walk.meanSwitchMs / 1e3);
    }
    const int made = kv::media::EnginesMade() - madeBefore;
    kv::media::WaitForEngineDisposals(kWaitLimitMs);
    state.counters["switch_ms_mean"] = worst.meanSwitchMs;
    state.counters["switch_ms_longest"] = worst.longestSwitchMs;
    state.counters["ui_blocked_ms_longest"] = worst.longestGapMs;
    state.counters["ui_blocked_ms_longest_after_first"] = worst.longestGapAfterFirstMs;
    state.counters["files_shown"] = worst.shown;
    state.counters["engines_made"] = made;
    state.counters["engines_alive_at_end"] = worst.alive;
    state.counters["goal_met"] = worst.longestGapMs <= 100.0 && worst.alive == 1 ? 1 : 0;
}
// 0: one control keeps its engine (the program's way); 1: a new control for each file.
BENCHMARK(SwitchFiles)
    ->ArgName("fresh")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
