/*
 * Checks the worker that runs engine closing work and the counters of engines made and alive. Work
 * is handed over with DisposeOnWorker, and WaitForEngineDisposals tells whether it finished within
 * a limit in milliseconds.
 */
#include "platform/media/EngineDisposal.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::media {
namespace {

TEST(MediaEngineDisposal, ClosingWorkRunsOffThisThreadInOrderWithoutHoldingTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    std::promise<void> release;
    // A shared future can be copied into the work, which a plain one cannot.
    std::shared_future<void> released = release.get_future().share();
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<bool> firstDone{false};
    // The first work blocks until the test lets it go, as a library's destroy call can.
    DisposeOnWorker([&, released] {
        released.wait();
        const std::lock_guard guard(lock);
        order.push_back(1);
        threads.push_back(std::this_thread::get_id());
        firstDone = true;
    });
    for (int i = 2; i <= 4; ++i) {
        DisposeOnWorker([&, i] {
            const std::lock_guard guard(lock);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Handing the work over returned while the first still blocks.
    EXPECT_FALSE(firstDone);
    // With a limit of zero this only asks, and the blocked work makes the answer no.
    EXPECT_FALSE(WaitForEngineDisposals(0));
    // Must come before the long wait, which would otherwise run out its limit.
    release.set_value();
    ASSERT_TRUE(WaitForEngineDisposals(10'000));
    const std::lock_guard guard(lock);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    for (const std::thread::id& id : threads) {
        EXPECT_NE(id, caller);
    }
}

TEST(MediaEngineDisposal, EnginesAreCountedWhileTheirHandleLives) {
    // Work left from earlier could still lower the live count, so it is drained before the counts
    // are read. The checks compare against those readings, not fixed numbers.
    ASSERT_TRUE(WaitForEngineDisposals(10'000));
    const int alive = LiveEngines();
    const int made = EnginesMade();
    CountEngineMade();
    EXPECT_EQ(LiveEngines(), alive + 1);
    DisposeOnWorker([] { CountEngineDestroyed(); });
    ASSERT_TRUE(WaitForEngineDisposals(10'000));
    EXPECT_EQ(LiveEngines(), alive);
    EXPECT_EQ(EnginesMade(), made + 1);
}

} // namespace
} // namespace kv::media
