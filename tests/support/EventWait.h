#pragma once

#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace kv::test {

// Runs the event loop until `done` holds or the limit passes; true when it holds.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    QEventLoop loop;
    QTimer check;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(10);
    limit.start(milliseconds);
    if (!done()) {
        loop.exec();
    }
    return done();
}

} // namespace kv::test
