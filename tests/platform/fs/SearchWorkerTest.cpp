/*
 * Searches a real temporary tree of 300 files on a worker's thread and checks that results arrive
 * during the walk, that a stop keeps what was found, and that destroying the worker in mid-walk
 * ends the thread. The tests install a gate that the walk passes after a batch. A promise and its
 * future link the gate to the test thread, so the order of events is forced and does not depend on
 * timing. Signal handlers run while Pump turns the event loop, so a test has to pump before it can
 * expect results.
 */
#include "platform/fs/search/SearchWorker.h"

#include "support/TestDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace kv::fs::search {
namespace {

// The worker's signals come through the event queue of the thread that owns it.
QCoreApplication& App() {
    // QCoreApplication keeps references to argc and argv, so they must live as long as the static
    // application does.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// 30 folders of 10 matching files each.
class SearchWorkerTree : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        for (int f = 0; f < 30; ++f) {
            for (int i = 0; i < 10; ++i) {
                dir.Write("f" + std::to_string(f) + "/x" + std::to_string(i) + ".wav", "12");
            }
        }
    }
    WalkRequest Request() const {
        WalkRequest request;
        request.roots = {dir.path().string()};
        // The files end in ".wav", so all 300 are found only if matching ignores case.
        request.patterns = {"*.WAV"};
        request.batchFiles = 10;
        return request;
    }
    // Runs the event loop until `done` says so.
    static void Pump(const std::function<bool()>& done) {
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    test::TestDir dir;
};

TEST_F(SearchWorkerTree, BatchesArriveWhileTheWalkIsStillGoing) {
    SearchWorker worker;
    std::promise<void> taken;
    std::shared_future<void> released = taken.get_future().share();
    int gatePasses = 0;
    // The walk waits after its first batch until this thread has taken it.
    worker.SetBatchGate([&, released] {
        // The first pass sees 0 and blocks; later passes see 1, 2 and so on and go straight
        // through.
        if (gatePasses++ == 0) {
            released.wait();
        }
    });
    bool finished = false;
    std::size_t firstTake = 0;
    bool runningAtFirstTake = false;
    std::size_t total = 0;
    QObject::connect(&worker, &SearchWorker::resultsReady, [&] {
        const std::size_t n = worker.Take(1000).size();
        if (total == 0 && n > 0) {
            firstTake = n;
            runningAtFirstTake = worker.Running() && !finished;
            // total stays 0 until the first non-empty take is added below, so this runs once. A
            // second set_value on the same promise would throw.
            taken.set_value();
        }
        total += n;
    });
    QObject::connect(&worker, &SearchWorker::finished, [&] {
        // Picks up what no earlier take has fetched, so that the sum can reach 300.
        total += worker.Take(100000).size();
        finished = true;
    });
    ASSERT_TRUE(worker.Start(Request()));
    Pump([&] { return finished; });
    EXPECT_GT(firstTake, 0u);
    EXPECT_TRUE(runningAtFirstTake);
    EXPECT_EQ(total, 300u);
    EXPECT_EQ(worker.Outcome().counts.filesFound, 300u);
    EXPECT_FALSE(worker.Outcome().stopped);
    EXPECT_FALSE(worker.Running());
    EXPECT_FALSE(worker.Start(Request())); // one walk a worker
}

TEST_F(SearchWorkerTree, StopEndsTheWalkWithWhatWasFoundSoFar) {
    SearchWorker worker;
    std::promise<void> stopAsked;
    std::shared_future<void> asked = stopAsked.get_future().share();
    int gatePasses = 0;
    worker.SetBatchGate([&, asked] {
        // With batches of 10, the second pass comes at 20 files, the count the handler below waits
        // for.
        if (gatePasses++ == 1) {
            asked.wait(); // hold the walk after its second batch until Stop was given
        }
    });
    bool finished = false;
    bool stopGiven = false;
    QObject::connect(&worker, &SearchWorker::resultsReady, [&] {
        if (!stopGiven && worker.Counts().filesFound >= 20) {
            stopGiven = true;
            worker.Stop();
            // Released after Stop, so the walk wakes with the stop already asked for and cannot
            // run on to 300.
            stopAsked.set_value();
        }
    });
    QObject::connect(&worker, &SearchWorker::finished, [&] { finished = true; });
    ASSERT_TRUE(worker.Start(Request()));
    Pump([&] { return finished; });
    EXPECT_TRUE(stopGiven);
    EXPECT_TRUE(worker.Outcome().stopped);
    EXPECT_LT(worker.Outcome().counts.filesFound, 300u);
    EXPECT_GE(worker.Outcome().counts.filesFound, 20u);
    // This test takes nothing earlier, so all the files counted must still be waiting here.
    EXPECT_EQ(worker.Take(100000).size(), worker.Outcome().counts.filesFound);
}

TEST_F(SearchWorkerTree, GoingAwayMidWalkStopsAndWaitsForTheThread) {
    std::promise<void> first;
    auto firstBatch = first.get_future();
    bool signalled = false;
    {
        SearchWorker worker;
        worker.SetBatchGate([&] {
            if (!signalled) {
                signalled = true;
                first.set_value();
            }
        });
        ASSERT_TRUE(worker.Start(Request()));
        firstBatch.wait();
    } // the destructor stops the walk and joins it; nothing is left queued for it
    QCoreApplication::processEvents();
    EXPECT_TRUE(signalled);
}

} // namespace
} // namespace kv::fs::search
