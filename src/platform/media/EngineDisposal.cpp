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

// One worker for all controls; it is never joined, so that the end of the program does not
// wait on an engine.
class Disposer {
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

// At the program's end the engines already closing get this long to finish, so that their
// threads are not cut off inside the library while it unloads; nothing waits longer.
constexpr int kExitWaitMs = 2'000;

Disposer& TheDisposer() {
    // Never destroyed: the detached worker may still use it while the program ends.
    static Disposer* disposer = [] {
        auto* made = new Disposer;
        std::atexit([] { TheDisposer().WaitAll(kExitWaitMs); });
        return made;
    }();
    return *disposer;
}

} // namespace

void DisposeOnWorker(std::function<void()> work) {
    if (work) {
        TheDisposer().Post(std::move(work));
    }
}

bool WaitForEngineDisposals(int limitMs) {
    return TheDisposer().WaitAll(limitMs);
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
