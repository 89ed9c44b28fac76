#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>

namespace kv::media {

// Why a play of a control ended.
enum class PlayEndReason {
    End,      // the media played to its end
    Stopped,  // a stop command halted it
    Closed,   // the file was closed or replaced, or the control went away
    Error,    // the engine failed
    Watchdog, // the engine never reported its end in time
};

// "end", "stopped", "closed", "error", "watchdog".
QString PlayEndReasonWord(PlayEndReason reason);

// The watchdog allows a play this much beyond its remaining length.
inline constexpr std::int64_t kPlayWatchdogMarginMs = 5'000;

// Counts the plays of one control and ends each exactly once. A play begins when the control
// starts playing and ends on its end, a stop, a close, an engine error or the watchdog,
// whichever comes first; later reports for the same play are ignored. The watchdog is armed
// with the play's remaining length plus the margin and runs only while the play runs: a hold
// (pause) keeps what is left of it, a seek arms it anew.
class PlayEndWatch final : public QObject {
    Q_OBJECT
public:
    explicit PlayEndWatch(QObject* parent = nullptr);

    // Starts a play, or resumes a held one (then what was left of the watchdog counts on).
    // `remainingMs` below 0: the length is unknown and no watchdog is armed.
    void Begin(std::int64_t remainingMs);
    // The play is held: the watchdog stops counting.
    void Hold();
    // The position moved: the watchdog is armed anew with the new remaining length, now when
    // the play runs, at the resume when it is held.
    void Rearm(std::int64_t remainingMs);
    // Ends the running play; false (and no signal) when none runs.
    bool End(PlayEndReason reason);

    bool Running() const { return running_; }
    bool Held() const { return running_ && held_; }
    // Plays begun and ended since the watch was made.
    int PlaysBegun() const { return begun_; }
    int PlaysEnded() const { return ended_; }
    // The reason of the last play that ended; nothing before the first end.
    std::optional<PlayEndReason> LastEnd() const { return lastEnd_; }

signals:
    void Finished(kv::media::PlayEndReason reason);
    // The watchdog ran out: after Finished(Watchdog), so the control halts its engine.
    void WatchdogExpired();

private:
    void Arm(std::int64_t milliseconds);

    QTimer watchdog_;
    bool running_ = false;
    bool held_ = false;
    std::int64_t heldLeftMs_ = -1; // what the watchdog has left while held; -1 none
    int begun_ = 0;
    int ended_ = 0;
    std::optional<PlayEndReason> lastEnd_;
};

// Runs a local event loop until the running play of `watch` ends and gives its reason; at
// once when no play runs (the last end, if any). Nothing when `limitMs` (when given) passed
// first. Timers and signals only: no polling.
std::optional<PlayEndReason> WaitForPlayEnd(const PlayEndWatch& watch,
                                            std::optional<int> limitMs = std::nullopt);

} // namespace kv::media
