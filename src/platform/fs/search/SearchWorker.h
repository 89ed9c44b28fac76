#pragma once

#include "platform/fs/search/SearchWalk.h"

#include <QObject>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kv::fs::search {

// Runs one walk on a thread of its own. What it finds waits here until the owner's thread
// takes it: `resultsReady` arrives through the owner's event queue, once for any number of
// batches delivered in between, and `finished` after the last of them.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    explicit SearchWorker(QObject* parent = nullptr);
    // Stops the walk and waits for its thread.
    ~SearchWorker() override;

    // Runs on the walk's thread after each batch has been handed over, before the walk goes
    // on; lets a test hold the walk between batches. Set before Start.
    void SetBatchGate(std::function<void()> gate) { gate_ = std::move(gate); }
    // False when this worker has already run.
    bool Start(WalkRequest request);
    // Asks the walk to end; returns at once.
    void Stop() { stop_.store(true); }
    bool Running() const { return running_.load(); }

    // Up to `most` of the files found and not yet taken, oldest first.
    std::vector<FoundFile> Take(std::size_t most);
    bool HasFound() const;
    // The counts of everything delivered so far.
    SearchCounts Counts() const;
    // Valid once `finished` has arrived.
    const WalkOutcome& Outcome() const { return outcome_; }

signals:
    void resultsReady();
    void finished();

private:
    void Deliver(std::vector<FoundFile>&& batch, const SearchCounts& counts);

    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    bool started_ = false;
    mutable std::mutex mutex_;
    std::deque<FoundFile> found_;
    SearchCounts counts_;
    bool notifyPending_ = false;
    WalkOutcome outcome_;
    std::function<void()> gate_;
    std::thread thread_;
};

} // namespace kv::fs::search
