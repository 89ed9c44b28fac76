/*
 * Keeps the account of a control's plays and lets a caller wait for one to end. Begin, Hold and
 * Rearm move a single-shot timer along with the play, and every end goes through End, the timer's
 * own included. WaitForPlayEnd listens to the signal that End emits.
 */
#include "platform/media/PlayEnd.h"

#include <QEventLoop>
#include <algorithm>
#include <limits>

namespace kv::media {

QString PlayEndReasonWord(PlayEndReason reason) {
    switch (reason) {
    case PlayEndReason::End:
        return QStringLiteral("end");
    case PlayEndReason::Stopped:
        return QStringLiteral("stopped");
    case PlayEndReason::Closed:
        return QStringLiteral("closed");
    case PlayEndReason::Error:
        return QStringLiteral("error");
    case PlayEndReason::Watchdog:
        return QStringLiteral("watchdog");
    }
    return QString();
}

PlayEndWatch::PlayEndWatch(QObject* parent) : QObject(parent) {
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        // The play ends first, so that the control's halting of its engine is no end of its own.
        if (running_ && !held_ && End(PlayEndReason::Watchdog)) {
            emit WatchdogExpired();
        }
    });
}

void PlayEndWatch::Arm(std::int64_t milliseconds) {
    if (milliseconds < 0) {
        watchdog_.stop();
        return;
    }
    // QTimer takes an int, so a longer limit is cut to its maximum, about 24 days.
    watchdog_.start(
        static_cast<int>(std::min<std::int64_t>(milliseconds, std::numeric_limits<int>::max())));
}

void PlayEndWatch::Begin(std::int64_t remainingMs) {
    if (running_ && !held_) {
        return; // a play command while it plays changes nothing
    }
    if (running_) {
        held_ = false;
        Arm(heldLeftMs_);
        return;
    }
    running_ = true;
    held_ = false;
    ++begun_;
    // A play with 60,000 ms left gets 65,000 ms.
    Arm(remainingMs < 0 ? -1 : remainingMs + kPlayWatchdogMarginMs);
}

void PlayEndWatch::Hold() {
    if (!running_ || held_) {
        return;
    }
    held_ = true;
    // Read before the stop, which would lose it: 65,000 ms armed and held after 20,000 leaves
    // 45,000.
    heldLeftMs_ = watchdog_.isActive() ? std::max(0, watchdog_.remainingTime()) : -1;
    watchdog_.stop();
}

void PlayEndWatch::Rearm(std::int64_t remainingMs) {
    if (!running_) {
        return;
    }
    const std::int64_t limit = remainingMs < 0 ? -1 : remainingMs + kPlayWatchdogMarginMs;
    if (held_) {
        heldLeftMs_ = limit;
    } else {
        Arm(limit);
    }
}

bool PlayEndWatch::End(PlayEndReason reason) {
    if (!running_) {
        return false;
    }
    // The state is settled before the signal, so a slot that calls End again gets false, and one
    // that calls Begin starts a new play.
    running_ = false;
    held_ = false;
    heldLeftMs_ = -1;
    watchdog_.stop();
    ++ended_;
    lastEnd_ = reason;
    emit Finished(reason);
    return true;
}

std::optional<PlayEndReason> WaitForPlayEnd(const PlayEndWatch& watch, std::optional<int> limitMs) {
    if (!watch.Running()) {
        return watch.LastEnd();
    }
    QEventLoop loop;
    std::optional<PlayEndReason> reason;
    // With the loop as context, the connections go when it does, so the captured locals are not
    // used after the return.
    QObject::connect(&watch, &PlayEndWatch::Finished, &loop, [&](PlayEndReason ended) {
        reason = ended;
        loop.quit();
    });
    // The watch may go with its control while the loop runs.
    QObject::connect(&watch, &QObject::destroyed, &loop, [&] {
        // A reason that Finished already delivered is kept.
        reason = reason.value_or(PlayEndReason::Closed);
        loop.quit();
    });
    QTimer limit;
    if (limitMs) {
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // On a timeout the loop quits with `reason` still empty; a negative limit counts as 0.
        limit.start(std::max(0, *limitMs));
    }
    loop.exec();
    return reason;
}

} // namespace kv::media
