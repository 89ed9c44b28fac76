// The main window's preview with its real engines and headless outputs: from a click on a
// 320 x 240 AVI in File1 to its first frame in the preview (goal: at most 1.5 times the MCI
// window control's own open-to-first-frame time, measured here too, and under 150 ms), and
// the longest time the window is kept busy while the arrow key walks through 50 videos, one
// key every 50 ms (goal: 100 ms at most).
#include "QtBenchmarkMain.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/EngineDisposal.h"
#include "platform/media/MCIWND.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using namespace kv;

constexpr int kWaitLimitMs = 10'000;

bool MakeVideo(const std::filesystem::path& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-nostdin", "-f", "lavfi", "-i",
                            "testsrc=duration=2:size=320x240:rate=15", "-f", "lavfi", "-i",
                            "sine=f=440:d=2:r=22050", "-c:v", "msvideo1", "-c:a", "pcm_s16le",
                            "-shortest", QString::fromStdString(path.string())});
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0;
}

// Runs the loop until `done`, looking every millisecond; false at the limit.
template <typename Done> bool WaitUntil(Done done) {
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > kWaitLimitMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A started program over a folder of `count` copies of one video.
struct StartedProgram {
    test::TestDir home;
    std::filesystem::path tree;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
    bool ok = false;

    explicit StartedProgram(int count) {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        if (!MakeVideo(tree / "v00.avi")) {
            return;
        }
        for (int i = 1; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "v%02d.avi", i);
            std::filesystem::copy_file(tree / "v00.avi", tree / name);
        }
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n");
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.effects = false;
        options.headlessMedia = true;
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = QString::fromStdString((home.path() / "windows").string());
        program = std::make_unique<app::Program>(*session);
        ok = program->StartProgram() == app::Program::Outcome::Running;
    }
    ~StartedProgram() {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }
    shell::FM1& Window() { return *program->MainWindow(); }
    media::MCIWND& Device() { return *Window().findChild<media::MCIWND*>("AVIplyr"); }
};

void Click(QListView& list, int row) {
    const QRect where = list.visualRect(list.model()->index(row, 0));
    const QPointF at = where.center();
    const QPointF global = list.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    QApplication::sendEvent(list.viewport(), &release);
}

// The control alone: "Open", the file name and a seek to the start, to the first frame.
double ControlOpenToFirstFrameMs(const QByteArray& path) {
    QElapsedTimer clock;
    clock.start();
    media::MCIWND control;
    control.SetHeadlessMedia(true);
    media::InstallDefaultEngines(control, true);
    control.SetCommand("Open");
    control.SetFileName(path);
    control.SetCommand("Seek to start");
    if (!WaitUntil([&] { return !control.Frame().isNull(); })) {
        return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The first click of the process, on its own: the engine (and its library, unless the start
// loaded it) is made by this click. Registered first so that nothing before it made one.
void FirstClickOfTheProcess(benchmark::State& state) {
    StartedProgram started(2);
    if (!started.ok) {
        state.SkipWithError("the program or the video could not be made");
        return;
    }
    shell::FM1& window = started.Window();
    const QByteArray path = QByteArray::fromStdString((started.tree / "v00.avi").string());
    const bool libraryAtStart = media::LiveEngines() > 0 || media::EnginesMade() > 0;
    double clickPart = 0;
    double toFrame = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Click(window.File1, 0);
        clickPart = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!WaitUntil([&] {
                return started.session->playback.CurrentPath == path &&
                       !started.Device().Frame().isNull();
            })) {
            state.SkipWithError("no frame was shown");
            return;
        }
        toFrame = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(toFrame / 1000.0);
    }
    state.counters["click_blocks_ms"] = clickPart;
    state.counters["click_to_frame_ms"] = toFrame;
    state.counters["engine_made_before_click"] = libraryAtStart ? 1 : 0;
}
BENCHMARK(FirstClickOfTheProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void ClickToFirstFrame(benchmark::State& state) {
    StartedProgram started(2);
    if (!started.ok) {
        state.SkipWithError("the program or the video could not be made");
        return;
    }
    shell::FM1& window = started.Window();
    const QByteArray path = QByteArray::fromStdString((started.tree / "v00.avi").string());
    double worstRatio = 0;
    double control = 0;
    double controlTotal = 0;
    double ownTotal = 0;
    double clickTotal = 0;
    for (auto _ : state) {
        // Away to the other file and back, so each click opens the video anew.
        Click(window.File1, 1);
        WaitUntil([&] { return !started.Device().Frame().isNull(); });
        control = ControlOpenToFirstFrameMs(path);
        QElapsedTimer clock;
        clock.start();
        Click(window.File1, 0);
        // What the click itself takes on the window's thread, before any event runs.
        clickTotal += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!WaitUntil([&] {
                return started.session->playback.CurrentPath == path &&
                       !started.Device().Frame().isNull();
            })) {
            state.SkipWithError("no frame was shown");
            return;
        }
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        worstRatio = std::max(worstRatio, control > 0 ? ms / control : 0.0);
        controlTotal += control;
        ownTotal += ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["control_mean_ms"] = controlTotal / n;
    state.counters["click_part_ms"] = clickTotal / n;
    state.counters["mean_ratio"] = controlTotal > 0 ? ownTotal / controlTotal : 0.0;
    state.counters["worst_ratio"] = worstRatio;
}
BENCHMARK(ClickToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void ArrowThroughFiftyVideos(benchmark::State& state) {
    StartedProgram started(50);
    if (!started.ok) {
        state.SkipWithError("the program or the videos could not be made");
        return;
    }
    shell::FM1& window = started.Window();
    double longest = 0;
    for (auto _ : state) {
        Click(window.File1, 0);
        window.File1.setFocus();
        // A heartbeat every 5 ms: a late beat is time the window could not answer.
        QElapsedTimer beat;
        beat.start();
        qint64 last = 0;
        QTimer heart;
        heart.setInterval(5);
        QObject::connect(&heart, &QTimer::timeout, [&] {
            const qint64 now = beat.nsecsElapsed();
            longest = std::max(longest, static_cast<double>(now - last) / 1e6 - 5.0);
            last = now;
        });
        heart.start();
        for (int key = 0; key < 49; ++key) {
            QElapsedTimer keyTime;
            keyTime.start();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(&window.File1, &down);
            QApplication::sendEvent(&window.File1, &up);
            longest = std::max(longest, static_cast<double>(keyTime.nsecsElapsed()) / 1e6);
            const qint64 next = (key + 1) * 50'000'000LL;
            WaitUntil([&] { return beat.nsecsElapsed() >= next; });
        }
        heart.stop();
        state.SetIterationTime(static_cast<double>(beat.nsecsElapsed()) / 1e9);
    }
    state.counters["longest_block_ms"] = longest;
    state.counters["last_row"] = window.File1.currentIndex().row();
    state.counters["engine_alive"] = started.Device().HasEngine() ? 1 : 0;
}
BENCHMARK(ArrowThroughFiftyVideos)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
