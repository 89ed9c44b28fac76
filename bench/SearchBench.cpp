// The search of a 100,000-file tree for "*.BMP", beside `find -iname '*.bmp'` on the same
// tree in the same run: the walk alone, and the whole search of the page (results in the
// list) with the time to its first results, the longest stretch the window's thread was
// kept from its events, and how fast Stop answers.
#include "PeerCommand.h"
#include "QtBenchmarkMain.h"
#include "files/SoundPlayer.h"
#include "files/search/SearchRun.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/search/SearchWalk.h"
#include "support/TestDir.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1,000 folders in three levels (10 x 10 x 10), 100 files in each; one name in eight ends
// in ".bmp" or ".BMP".
constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr std::array kExtensions = {".bmp", ".wav", ".TXT", ".mid", ".BMP", ".jpg", ".avi", ".doc"};

void Fill(const kv::test::TestDir& dir) {
    int n = 0;
    for (int a = 0; a < kFolders; ++a) {
        for (int b = 0; b < kFolders; ++b) {
            for (int c = 0; c < kFolders; ++c) {
                char folder[64];
                std::snprintf(folder, sizeof folder, "/d%d/e%d/f%d", a, b, c);
                const std::string path = dir.path().string() + folder;
                std::filesystem::create_directories(path);
                for (int i = 0; i < kFilesPerFolder; ++i, ++n) {
                    char name[48];
                    std::snprintf(name, sizeof name, "/file%06d%s", n,
                                  kExtensions[static_cast<std::size_t>(n) % kExtensions.size()]);
                    const int fd = ::open((path + name).c_str(), O_CREAT | O_WRONLY, 0644);
                    if (fd >= 0) {
                        ::close(fd);
                    }
                }
            }
        }
    }
}

const kv::test::TestDir& Tree() {
    static const kv::test::TestDir dir;
    static const bool filled = (Fill(dir), true);
    (void)filled;
    return dir;
}

std::string FindCommand() {
    return "find '" + Tree().path().string() + "' -iname '*.bmp' > /dev/null";
}

// Seconds of one find run, the best of three (the cache is warm after the first).
double FindSeconds(benchmark::State& state) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto run = kv::bench::RunPeerCommand(FindCommand());
        if (kv::bench::PeerFailed(state, run)) {
            return -1;
        }
        best = std::min(best, run.seconds);
    }
    return best;
}

void BM_WalkForBmpBesideFind(benchmark::State& state) {
    const double find = FindSeconds(state);
    if (find < 0) {
        return;
    }
    kv::fs::search::WalkRequest request;
    request.roots = {Tree().path().string()};
    request.patterns = {"*.BMP"};
    const std::atomic<bool> stop{false};
    double best = 1e9;
    std::uint64_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = kv::fs::search::Walk(
            request, stop,
            [](std::vector<kv::fs::search::FoundFile>&&, const kv::fs::search::SearchCounts&) {});
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        found = outcome.counts.filesFound;
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["walk_best_ms"] = best * 1000;
    state.counters["find_best_ms"] = find * 1000;
    state.counters["ratio_to_find"] = best / find; // goal: at most 1.2
}
BENCHMARK(BM_WalkForBmpBesideFind)->Unit(benchmark::kMillisecond)->Iterations(5);

// The search page's controls and a run over them, as the main window holds them.
struct Page {
    Page() {
        list.setUniformItemSizes(true);
        list.setLayoutMode(QListView::Batched);
        list.resize(400, 300);
        list.show();
        pattern.setText("*.BMP");
        kv::files::SearchControls controls{&pattern, &button,  &allDrives, &list,
                                           &total,   &folders, &files,     &skipped};
        kv::files::SearchHost host;
        host.prompter = &prompter;
        host.sounds = &sounds;
        host.busy = &busy;
        host.currentDir = [] { return QByteArray::fromStdString(Tree().path().string() + "/"); };
        host.volumes = [] { return std::vector<kv::fs::Volume>{}; };
        run = std::make_unique<kv::files::SearchRun>(controls, host);
    }
    QLineEdit pattern; // the page's SearchSpec field
    QPushButton button;
    QCheckBox allDrives;
    QListWidget list;
    QLabel total, folders, files, skipped;
    kv::platform::ScriptedPrompter prompter;
    kv::files::ScriptedSoundPlayer sounds;
    bool busy = false;
    std::unique_ptr<kv::files::SearchRun> run;
};

// Measures the gaps between the window thread's turns while `until` is false: a 1 ms timer
// that cannot fire while the thread is held.
struct BlockWatch {
    BlockWatch() {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout,
                         [this] { longestMs = std::max(longestMs, clock.restart()); });
    }
    void Start() {
        longestMs = 0;
        clock.start();
        timer.start();
    }
    qint64 Stop() {
        timer.stop();
        return std::max(longestMs, clock.elapsed());
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 longestMs = 0;
};

void BM_SearchPageWholeSearch(benchmark::State& state) {
    const double find = FindSeconds(state);
    if (find < 0) {
        return;
    }
    Page page;
    BlockWatch watch;
    double worstFirst = 0, worstBlock = 0, best = 1e9;
    for (auto _ : state) {
        bool done = false;
        double firstMs = -1;
        QElapsedTimer clock;
        auto finished = QObject::connect(page.run.get(), &kv::files::SearchRun::searchFinished,
                                         [&] { done = true; });
        watch.Start();
        clock.start();
        page.run->RunSearch();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (firstMs < 0 && page.list.count() > 0) {
                firstMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            }
        }
        const double total = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        worstBlock = std::max(worstBlock, static_cast<double>(watch.Stop()));
        worstFirst = std::max(worstFirst, firstMs);
        best = std::min(best, total);
        QObject::disconnect(finished);
    }
    state.counters["found"] = page.list.count();
    state.counters["whole_best_ms"] = best * 1000;
    state.counters["find_best_ms"] = find * 1000;
    state.counters["ratio_to_find"] = best / find;
    state.counters["first_results_worst_ms"] = worstFirst; // goal: under 200
    state.counters["longest_block_worst_ms"] = worstBlock; // goal: under 50
}
BENCHMARK(BM_SearchPageWholeSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// Stop given as soon as the first results are in the list; the time until the search has
// ended and the button reads "&Search" again.
void BM_StopAnswer(benchmark::State& state) {
    Page page;
    double worst = 0;
    for (auto _ : state) {
        bool done = false;
        auto finished = QObject::connect(page.run.get(), &kv::files::SearchRun::searchFinished,
                                         [&] { done = true; });
        page.run->RunSearch();
        while (page.list.count() == 0 && !done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        QElapsedTimer clock;
        clock.start();
        page.run->Stop();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        state.counters["found_before_stop"] = page.list.count();
        QObject::disconnect(finished);
    }
    state.counters["stop_worst_ms"] = worst; // goal: under 100
}
BENCHMARK(BM_StopAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return kv::bench::RunBenchmarksWithQt(argc, argv);
}
