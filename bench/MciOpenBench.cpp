// The MCI window control with its real engines: how long from "Open" to the first frame of a
// 320 × 240 AVI on show (goal: under 150 ms), and what share of one core a play of it takes
// (goal: under 10 %). Headless outputs, so the numbers leave out a display and a sound card.
#include "QtBenchmarkMain.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/MCIWND.h"
#include "platform/media/MpvPlaybackEngine.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using kv::media::MCIWND;
using kv::media::MpvPlaybackEngine;

constexpr int kWaitLimitMs = 10'000;

// 2 s of 320 × 240 video at 15 frames per second in the old Video 1 coding, with PCM sound.
QByteArray MakeVideo(const kv::test::TestDir& dir) {
    const QByteArray path = QByteArray::fromStdString((dir.path() / "bench.avi").string());
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
                            "testsrc=duration=2:size=320x240:rate=15", "-f", "lavfi", "-i",
                            "sine=f=440:d=2:r=22050", "-c:v", "msvideo1", "-c:a", "pcm_s16le",
                            "-shortest", QFile::decodeName(path)});
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
        return QByteArray();
    }
    return path;
}

// A control whose engine is kept in view, so the bench can wait for its frames.
struct Player {
    MCIWND control;
    MpvPlaybackEngine* engine = nullptr;

    Player() {
        control.SetHeadlessMedia(true);
        control.SetEngineFactory(
            [this, factory = kv::media::DefaultEngineFactory(true)](
                const kv::media::PlaybackRequest& request, kv::media::PlaybackEvents events) {
                auto made = factory(request, std::move(events));
                engine = dynamic_cast<MpvPlaybackEngine*>(made.get());
                return made;
            });
    }
};

// Runs the loop until `done` or the limit; true when `done` came.
template <typename Sender, typename Signal, typename Done>
bool WaitFor(const Sender* sender, Signal signal, Done done) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    loop.exec();
    return done();
}

void OpenToFirstFrame(benchmark::State& state) {
    kv::test::TestDir dir;
    const QByteArray path = MakeVideo(dir);
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    for (auto _ : state) {
        // Only the way to the first frame is timed, not the closing of the engine after it.
        QElapsedTimer clock;
        clock.start();
        Player player;
        player.control.SetCommand("Open");
        player.control.SetFileName(path);
        // Showing the first frame is what makes the engine for a video.
        player.control.SetCommand("Seek to start");
        if (!player.engine || !WaitFor(player.engine, &MpvPlaybackEngine::FrameShown,
                                       [&] { return !player.engine->Frame().isNull(); })) {
            state.SkipWithError("no frame was shown");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The same with the control's engine kept: each open loads the next of two files into it, as
// the players do when the selection moves.
void OpenToFirstFrameReusingTheEngine(benchmark::State& state) {
    kv::test::TestDir dir;
    const QByteArray path = MakeVideo(dir);
    kv::test::TestDir otherDir;
    const QByteArray other = MakeVideo(otherDir);
    if (path.isEmpty() || other.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    Player player;
    // The engine is made once, before the timed opens.
    player.control.SetCommand("Open");
    player.control.SetFileName(other);
    player.control.SetCommand("Seek to start");
    int made = 0;
    int opens = 0;
    MpvPlaybackEngine* first = player.engine;
    for (auto _ : state) {
        const QByteArray& next = opens++ % 2 == 0 ? path : other;
        QElapsedTimer clock;
        clock.start();
        player.control.SetCommand("Open");
        player.control.SetFileName(next);
        player.control.SetCommand("Seek to start");
        if (!player.engine || !WaitFor(player.engine, &MpvPlaybackEngine::FrameShown,
                                       [&] { return !player.control.Frame().isNull(); })) {
            state.SkipWithError("no frame was shown");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        made += player.engine != first ? 1 : 0;
    }
    state.counters["engines_made_while_timed"] = made;
}
BENCHMARK(OpenToFirstFrameReusingTheEngine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseManualTime();

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PlayCpuShare(benchmark::State& state) {
    kv::test::TestDir dir;
    const QByteArray path = MakeVideo(dir);
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        Player player;
        player.control.SetCommand("Open");
        player.control.SetFileName(path);
        player.control.SetCommand("Seek to start");
        QElapsedTimer clock;
        clock.start();
        const double cpu = CpuSeconds();
        player.control.SetCommand("Play");
        if (!WaitFor(&player.control, &MCIWND::ModeChange,
                     [&] { return player.control.Mode() == "stopped"; })) {
            state.SkipWithError("the play did not end");
            return;
        }
        const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(wall);
        share = (CpuSeconds() - cpu) / wall;
    }
    state.counters["cpu_percent_of_one_core"] = share * 100.0;
}
BENCHMARK(PlayCpuShare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
