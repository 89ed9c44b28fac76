#include "platform/desktop/threads/PooledThreads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

namespace kv::platform {

namespace {

// The name Qt gives its pool threads, as the system shows it (15 bytes at most).
constexpr char kPooledThreadName[] = "Thread (pooled)";

int PooledThreadsAlive() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int alive = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == kPooledThreadName) {
            ++alive;
        }
    }
    return alive;
}

} // namespace

void EndPooledThreads(int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    // Waiting for a pool's work also ends its idle threads.
    QThreadPool::globalInstance()->waitForDone(limitMs);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        for (QThreadPool* pool : application->findChildren<QThreadPool*>()) {
            pool->waitForDone(static_cast<int>(deadline.remainingTime()));
        }
    }
    // A thread that has been waited for still runs its last clean-up; this waits for that.
    while (PooledThreadsAlive() > 0 && !deadline.hasExpired()) {
        QThread::msleep(1);
    }
}

} // namespace kv::platform
