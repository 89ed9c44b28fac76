/*
 * Runs Walk on its own thread and carries the results over to the thread that owns the object.
 * Deliver, called from the walk's side, appends to `found_` under `mutex_` and queues
 * `resultsReady`; the owner then empties the store with Take. A queued call after the walk joins
 * the thread and emits `finished`. A worker serves one run only.
 */
#include "platform/fs/search/SearchWorker.h"

#include <QMetaObject>

namespace kv::fs::search {

SearchWorker::SearchWorker(QObject* parent) : QObject(parent) {}

SearchWorker::~SearchWorker() {
    // The flag must be set before the join, or the destructor would wait for the whole walk.
    stop_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool SearchWorker::Start(WalkRequest request) {
    if (started_) {
        return false;
    }
    started_ = true;
    running_.store(true);
    thread_ = std::thread([this, request = std::move(request)] {
        WalkOutcome outcome;
        try {
            outcome = Walk(request, stop_,
                           [this](std::vector<FoundFile>&& batch, const SearchCounts& counts) {
                               Deliver(std::move(batch), counts);
                               if (gate_) {
                                   gate_();
                               }
                           });
        } catch (const std::bad_alloc&) {
            // Memory ran out: what was found so far stays, the walk ends here.
            std::lock_guard lock(mutex_);
            // Walk has unwound by now and its filter thread is joined, so no later Deliver can
            // change these counts.
            outcome.counts = counts_;
            outcome.stopped = true;
            outcome.outOfMemory = true;
        }
        {
            std::lock_guard lock(mutex_);
            outcome_ = std::move(outcome);
        }
        // The owner may be going away: the queued call dies with it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (thread_.joinable()) {
                    // Runs on the owner's thread; queuing this call was the walk thread's last
                    // act, so the wait is short. `Running` stays true until here.
                    thread_.join();
                }
                running_.store(false);
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SearchWorker::Deliver(std::vector<FoundFile>&& batch, const SearchCounts& counts) {
    bool notify = false;
    {
        std::lock_guard lock(mutex_);
        for (FoundFile& file : batch) {
            found_.push_back(std::move(file));
        }
        counts_ = counts;
        if (!notifyPending_) {
            notifyPending_ = true;
            notify = true;
        }
    }
    if (notify) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                {
                    std::lock_guard lock(mutex_);
                    // Cleared before the signal, so a batch that comes while the receivers run
                    // queues a new call instead of being missed.
                    notifyPending_ = false;
                }
                emit resultsReady();
            },
            Qt::QueuedConnection);
    }
}

std::vector<FoundFile> SearchWorker::Take(std::size_t most) {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(most, found_.size());
    std::vector<FoundFile> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(std::move(found_.front()));
        found_.pop_front();
    }
    return out;
}

bool SearchWorker::HasFound() const {
    std::lock_guard lock(mutex_);
    return !found_.empty();
}

SearchCounts SearchWorker::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace kv::fs::search
