// The image window with a 24-megapixel JPEG: the open to the first paint beside djpeg decoding
// the same file to nothing (goal: at most 1.3 times), the repaint after a zoom and a scroll
// (goal: 16 ms), and Floyd-Steinberg to 256 colours from the Edit menu beside ImageMagick's and
// GraphicsMagick's "-dither ... -colors 256" of the same file in memory (goal: at most half).
// The tools' own decoding is measured too, so that their dithering alone can be compared.
#include "QtBenchmarkMain.h"
#include "imaging/ImageWindowCommands.h"
#include "play/windows/frmIM.h"
#include "support/TestDir.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace kv;

// Both the picture's size and its colour gradients follow from these two, 24 million pixels in
// all.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A photograph-like 24-megapixel JPEG: smooth colour fields with fine detail, written once.
const QByteArray& PicturePath() {
    // The directory is declared before the path because the lambda below writes into it; being
    // static, it needs no capture.
    static test::TestDir dir;
    static const QByteArray path = [] {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                // The low five bits give a texture of 0..31: for x = 10, y = 5 it is (130 ^ 35) &
                // 31 = 161 & 31 = 1.
                const int detail = ((x * 13) ^ (y * 7)) & 31;
                // Red and blue carry the detail while green stays a plain gradient. The mask wraps
                // high values: blue can reach 249 + 93 = 342, which becomes 86.
                row[x] = qRgb((x * 255 / kWidth + detail) & 255, (y * 255 / kHeight) & 255,
                              ((x + y) / 40 + detail * 3) & 255);
            }
        }
        const QString file = QString::fromStdString((dir.path() / "photo.jpg").string());
        image.save(file, "JPEG", 90);
        return QFile::encodeName(file);
    }();
    return path;
}

// Reads the primary screen, so a QGuiApplication must exist before this is called.
play::ViewerContext Context() {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    return {play::ViewerScreen{settings::WindowsKind::Win95, screen, 18}, false};
}

// Counts the paints of the picture's view, so a repaint that drew nothing is told.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event is counted as it arrives, before the view handles it. The base filter returns
        // false, so the view still gets the event and draws.
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A window with its commands and paint counter, set up without being opened. Callers construct it
// first and then call Open, which lets OpenToFirstPaint time the opening alone.
struct Window {
    Window() {
        // The filter sits on the viewport, the same widget the benchmarks repaint, and is
        // installed before Open so that the first paint is not missed.
        window.ImageMan1->viewport()->installEventFilter(&counter);
        imaging::ImageWindowHooks hooks;
        // These two hooks keep the colour choices in this struct: what a command sets is what a
        // later one reads. They capture `this`, so a Window must stay where it was built.
        hooks.choices = [this] { return choices; };
        hooks.setChoices = [this](const imaging::ImageColourChoices& next) { choices = next; };
        // Every question is answered yes at once, so no dialog can hold up a measurement.
        hooks.askYesNo = [](const QString&, const QString&) { return true; };
        commands = new imaging::ImageWindowCommands(window, std::move(hooks));
    }
    void Open() {
        window.OpenImage(PicturePath(), QStringLiteral("photo.jpg"), {}, Context());
        // The window is exposed and its picture drawn by the event loop; a paint is over when
        // the events that brought it have been processed.
        QElapsedTimer limit;
        limit.start();
        // Ends at the first paint or after 10 seconds, whichever comes first. A timeout is not
        // reported here; the caller has to look at counter.paints, as OpenToFirstPaint does.
        while (counter.paints == 0 && limit.elapsed() < 10'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Declared before the window and therefore destroyed after it, so the filter outlives the
    // viewport it watches.
    PaintCounter counter;
    play::frmIM window;
    imaging::ImageWindowCommands* commands = nullptr;
    imaging::ImageColourChoices choices;
};

// Returns the wall time in seconds, or -1 when the program did not start, ran longer than 300,000
// ms (five minutes) or ended with a nonzero code. The timer starts before the process, so the cost
// of starting the tool is part of the result.
double RunTool(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    QProcess process;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(300'000) || process.exitCode() != 0) {
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

// Runs an external tool once per iteration and reports its wall time. A tool that is not on the
// PATH gives a skipped benchmark and no figure.
void ToolBench(benchmark::State& state, const char* tool, QStringList arguments) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty()) {
        state.SkipWithError("the tool is not installed");
        return;
    }
    // Callers write @IN where the picture's path belongs. The list is a copy, so the shared limit
    // lists below stay unchanged, and the picture is created here, before any run is timed.
    arguments.replaceInStrings(QStringLiteral("@IN"), QFile::decodeName(PicturePath()));
    for (auto _ : state) {
        const double seconds = RunTool(program, arguments);
        if (seconds < 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        // With manual time the library expects seconds, which is what RunTool returns.
        state.SetIterationTime(seconds);
    }
}

void OpenToFirstPaint(benchmark::State& state) {
    // Called for its effect: the picture is written now, so the first iteration does not pay for
    // encoding it.
    PicturePath();
    for (auto _ : state) {
        // A fresh window per iteration brings the paint counter back to zero; without that, Open
        // would return without waiting for a paint.
        Window window;
        QElapsedTimer timer;
        timer.start();
        window.Open();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (window.counter.paints == 0) {
            state.SkipWithError("the picture was never painted");
            return;
        }
    }
}
BENCHMARK(OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The image control's load alone, for the share of the decoding in the open.
void ControlLoadOnly(benchmark::State& state) {
    PicturePath();
    for (auto _ : state) {
        // A new control each time, built before the timer starts, so no iteration finds a picture
        // already loaded in it.
        image::ImageMan control;
        QElapsedTimer timer;
        timer.start();
        control.SetFileName(PicturePath());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(ControlLoadOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void DjpegToNull(benchmark::State& state) {
    ToolBench(state, "djpeg",
              {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), QStringLiteral("@IN")});
}
// UseManualTime makes the reported time the one passed to SetIterationTime, here the run of the
// tool.
BENCHMARK(DjpegToNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A zoom step and a scroll step, each repainted at once: only the visible part is drawn.
void ZoomRepaint(benchmark::State& state) {
    Window window;
    window.Open();
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Even steps trigger mnuZoF(1) and odd ones mnuZiF(1), ten of each over the 20 iterations,
        // so the zoom does not run off in one direction.
        window.commands->Item(QLatin1String(step % 2 ? "mnuZiF(1)" : "mnuZoF(1)"))->trigger();
        // repaint() draws before it returns, whereas update() would only queue a paint for the
        // event loop and leave it outside the timed span.
        window.window.ImageMan1->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++step;
    }
    // This total includes the paints made while the window was opening, so it can exceed the
    // number of iterations.
    state.counters["paints"] = window.counter.paints;
    state.counters["view_width"] = window.window.ImageMan1->viewport()->width();
}
BENCHMARK(ZoomRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ScrollRepaint(benchmark::State& state) {
    Window window;
    window.Open();
    // Done once, before the timed loop, so the scrolling figures hold no zoom work.
    window.commands->Item(QStringLiteral("mnuZiF(1)"))->trigger();
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The two strides move the view both ways at every step. Across, the position wraps at
        // step 42 (4074 % 4000 = 74); down, it reaches 49 * 61 = 2989 and does not wrap within 50
        // iterations.
        window.window.ImageMan1->SetScrollPosition({(step * 97) % 4000, (step * 61) % 3000});
        window.window.ImageMan1->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++step;
    }
    state.counters["paints"] = window.counter.paints;
    state.counters["view_width"] = window.window.ImageMan1->viewport()->width();
}
BENCHMARK(ScrollRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Floyd-Steinberg, then 256 colours, from the window's Edit menu, the result repainted.
void FloydSteinberg256InTheWindow(benchmark::State& state) {
    Window window;
    window.Open();
    // The dithering choice is made once, ahead of the loop, and serves all the reductions timed
    // below.
    window.commands->Item(QStringLiteral("mnuDith(3)"))->trigger();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.commands->Item(QStringLiteral("mnuRC(4)"))->trigger();
        window.window.ImageMan1->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // The iteration's time has already been handed over, so the mnuRC(0) command stays out of
        // the manual time; the pause keeps it out of the library's own timers too.
        state.PauseTiming();
        window.commands->Item(QStringLiteral("mnuRC(0)"))->trigger();
        state.ResumeTiming();
    }
}
BENCHMARK(FloydSteinberg256InTheWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Asks for generous memory and map limits, so that the pixels of a picture this large need not go
// to a disk cache, which would slow the tool down.
const QStringList kMagickLimits = {QStringLiteral("-limit"), QStringLiteral("memory"),
                                   QStringLiteral("16GiB"),  QStringLiteral("-limit"),
                                   QStringLiteral("map"),    QStringLiteral("16GiB")};

// Writing to null: discards the result, so no encoding is measured.
void ImageMagickFloydSteinberg256(benchmark::State& state) {
    ToolBench(state, "convert",
              kMagickLimits + QStringList{QStringLiteral("@IN"), QStringLiteral("-dither"),
                                          QStringLiteral("FloydSteinberg"),
                                          QStringLiteral("-colors"), QStringLiteral("256"),
                                          QStringLiteral("null:")});
}
BENCHMARK(ImageMagickFloydSteinberg256)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same command without the dithering options. Subtract its time from the one above to get the
// dithering alone.
void ImageMagickDecodeOnly(benchmark::State& state) {
    ToolBench(state, "convert",
              kMagickLimits + QStringList{QStringLiteral("@IN"), QStringLiteral("null:")});
}
BENCHMARK(ImageMagickDecodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The first element is the gm subcommand and has to stay in front of the options.
const QStringList kGmLimits = {QStringLiteral("convert"), QStringLiteral("-limit"),
                               QStringLiteral("memory"),  QStringLiteral("16GB"),
                               QStringLiteral("-limit"),  QStringLiteral("map"),
                               QStringLiteral("16GB")};

// In GraphicsMagick -dither takes no method name, unlike ImageMagick's, so -colors follows it
// directly.
void GraphicsMagickFloydSteinberg256(benchmark::State& state) {
    ToolBench(state, "gm",
              kGmLimits + QStringList{QStringLiteral("@IN"), QStringLiteral("-dither"),
                                      QStringLiteral("-colors"), QStringLiteral("256"),
                                      QStringLiteral("null:")});
}
BENCHMARK(GraphicsMagickFloydSteinberg256)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void GraphicsMagickDecodeOnly(benchmark::State& state) {
    ToolBench(state, "gm", kGmLimits + QStringList{QStringLiteral("@IN"), QStringLiteral("null:")});
}
BENCHMARK(GraphicsMagickDecodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
