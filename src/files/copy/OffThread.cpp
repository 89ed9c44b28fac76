/*
 * Runs a job on a worker thread while a nested event loop on the calling thread delivers its
 * progress and its end as queued calls to one relay object.
 */
#include "files/copy/OffThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <thread>

namespace kv::files {

fs::CopyOutcome RunOffThread(
    const std::function<fs::CopyOutcome(const std::function<void(std::int64_t)>& progress)>& work,
    const std::function<void(std::int64_t done)>& onProgress) {
    QObject relay; // queued calls to it run on this thread; those still queued go with it
    QEventLoop loop;
    std::atomic<std::int64_t> latest{0};
    std::atomic<bool> pending{false};
    fs::CopyOutcome outcome;

    std::thread worker([&] {
        outcome = work([&](std::int64_t done) {
            latest.store(done, std::memory_order_relaxed);
            if (!pending.exchange(true)) {
                QMetaObject::invokeMethod(
                    &relay,
                    [&] {
                        // Cleared before the count is read, so that a report arriving in between
                        // queues a call of its own.
                        pending.store(false);
                        if (onProgress) {
                            onProgress(latest.load(std::memory_order_relaxed));
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
        // Queued behind earlier progress, and still effective when the job ends before exec()
        // starts.
        QMetaObject::invokeMethod(
            &relay, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return outcome;
}

} // namespace kv::files
