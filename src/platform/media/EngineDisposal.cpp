#include "platform/media/EngineDisposal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace kv::media {

namespace {

std::atomic<int> liveEngines{0};
std::atomic<int> madeEngines{0};

// One worker thread with its queue of work, run in order; it is never joined, so that the end
// of the program does not wait on an engine.
class WorkQueue {
public:
    void Post(std::function<void()> work) {
        {
            const std::lock_guard guard(lock_);
            queue_.push_back(std::move(work));
            ++posted_;
            if (!started_) {
                started_ = true;
                std::thread([this] { Run(); }).detach();
            }
        }
        wake_.notify_all();
    }

    bool WaitAll(int limitMs) {
        std::unique_lock guard(lock_);
        const std::uint64_t target = posted_;
        return done_.wait_for(guard, std::chrono::milliseconds(limitMs),
                              [&] { return finished_ >= target; });
    }

private:
    void Run() {
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return !queue_.empty(); });
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            guard.unlock();
            work();
            work = nullptr;
            guard.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t finished_ = 0;
    bool started_ = false;
};

// At the program's end the engines being made and those already closing get this long to
// finish, so that their threads are not cut off inside the library while it unloads; nothing
// waits longer.
constexpr int kExitWaitMs = 2'000;

struct Workers {
    // Engines are made on a thread that lives as long as the program: what a library gives the
    // thread that loads it stays with a live thread.
    WorkQueue starts;
    WorkQueue disposals;
};

Workers& TheWorkers() {
    // Never destroyed: the detached workers may still use them while the program ends.
    static Workers* workers = [] {
        auto* made = new Workers;
        std::atexit([] { WaitForEngineDisposals(kExitWaitMs); });
        return made;
    }();
    return *workers;
}

} // namespace

void DisposeOnWorker(std::function<void()> work) {
    if (work) {
        TheWorkers().disposals.Post(std::move(work));
    }
}

void StartOnWorker(std::function<void()> work) {
    if (work) {
        TheWorkers().starts.Post(std::move(work));
    }
}

bool WaitForEngineDisposals(int limitMs) {
    // A start that ends while this waits may hand over the closing of what it made.
    Workers& workers = TheWorkers();
    const bool started = workers.starts.WaitAll(limitMs);
    return workers.disposals.WaitAll(limitMs) && started;
}

int LiveEngines() {
    return liveEngines.load();
}

int EnginesMade() {
    return madeEngines.load();
}

void CountEngineMade() {
    ++liveEngines;
    ++madeEngines;
}

void CountEngineDestroyed() {
    --liveEngines;
}

} // namespace kv::media
