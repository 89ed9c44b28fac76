// Listing a directory of 100,000 files into the main window's file list with the
// all-multimedia filter, and selecting all of them, beside `ls -f` on the same directory.
#include "PeerCommand.h"
#include "QtBenchmarkMain.h"
#include "app/Session.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Drives the real main window without a user: it is pointed at a large folder, then all entries of
// its file list are selected. The folder is filled once, on first use, and shared by all three
// benchmarks, while each window benchmark builds its own window before its timed loop. A plain ls
// of the same folder gives the scale.
constexpr int kFiles = 100'000;

const kv::test::TestDir& Tree() {
    static const kv::test::TestDir made;
    static const bool filled = [] {
        const char* extensions[] = {".bmp", ".JPG", ".wav", ".avi", ".txt"};
        // Each name adds 15 characters to the folder's path, as in /file000001.JPG, so that path
        // may have at most 48 characters or snprintf would cut the name short.
        char name[64];
        for (int i = 0; i < kFiles; ++i) {
            // The endings take turns, which gives 20,000 files of each kind.
            std::snprintf(name, sizeof name, "%s/file%06d%s", made.path().c_str(), i,
                          extensions[i % 5]);
            const int fd = ::open(name, O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return true;
    }();
    (void)filled;
    return made;
}

// The member order matters: the session uses the home folder and the window refers to the session,
// and destruction runs in reverse, so the window goes first.
struct Window {
    Window() {
        kv::app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.effects = false;
        kv::platform::Services services;
        kv::platform::MakeScriptedServices(services);
        session = std::make_unique<kv::app::Session>(options, std::move(services));
        session->app.WindowsDir = options.programHome;
        window = std::make_unique<kv::shell::FM1>(*session);
        window->Form_Load();
        window->ApplyLoadedSettings();
    }
    kv::test::TestDir home;
    std::unique_ptr<kv::app::Session> session;
    std::unique_ptr<kv::shell::FM1> window;
};

// This is the highest value since the process started and it never falls, so a later benchmark's
// figure includes the memory of earlier ones. Linux gives kilobytes.
double MaxRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ListIntoFileList(benchmark::State& state) {
    const QByteArray dir = QByteArray::fromStdString(Tree().path().string());
    Window w;
    for (auto _ : state) {
        w.window->ChangeDirectory(dir);
        benchmark::DoNotOptimize(w.window->FileModel().rowCount());
    }
    state.counters["files"] = w.window->FileModel().rowCount();
    state.counters["max_rss_MB"] = MaxRssMegabytes();
}
BENCHMARK(ListIntoFileList)->Unit(benchmark::kMillisecond)->Iterations(5);

void SelectAllFiles(benchmark::State& state) {
    const QByteArray dir = QByteArray::fromStdString(Tree().path().string());
    Window w;
    w.window->ChangeDirectory(dir);
    for (auto _ : state) {
        // Part of the timed work, but needed: without it the second pass would find everything
        // already selected.
        w.window->File1.clearSelection();
        w.window->File1.selectAll();
        // The count is read from the session, not from the list widget, so it shows that the
        // selection got through to the session.
        benchmark::DoNotOptimize(w.session->selection.SelectedCount);
    }
    state.counters["selected"] = w.session->selection.SelectedCount;
    state.counters["max_rss_MB"] = MaxRssMegabytes();
}
BENCHMARK(SelectAllFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void LsF(benchmark::State& state) {
    // The folder is filled here at the latest, before the loop starts. The time of ls includes
    // starting its process.
    const std::string command = "ls -f '" + Tree().path().string() + "' > /dev/null";
    for (auto _ : state) {
        if (kv::bench::PeerFailed(state, kv::bench::RunPeerCommand(command))) {
            return;
        }
    }
}
BENCHMARK(LsF)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
