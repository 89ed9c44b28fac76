/*
 * Turns mode reports from a player into what they mean for the play. The device and movie handlers
 * copy the mode into PlayState, then decide whether it ends a play; an end goes to CountEnd, which
 * uses up one loop and picks the outcome. An animation's end goes there directly. UserHalted in
 * the shared Playback separates the user's own stop from an end of the media.
 */
#include "play/PlayEnd.h"

namespace kv::play {

namespace {

// With LoopsLeft 2 and ReplayAllowed set, the first end leaves 1 and replays; the second leaves 0
// and finishes.
ModeOutcome CountEnd(Playback& playback) {
    playback.LoopsLeft -= 1;
    if (playback.LoopsLeft <= 0) {
        playback.PlayState = QStringLiteral("Stopped");
        playback.PlayFinished = true;
        return ModeOutcome::Finished;
    }
    if (playback.ReplayAllowed) {
        playback.PlayState = QStringLiteral("Playing");
        return ModeOutcome::Replay;
    }
    playback.PlayState = QStringLiteral("Stopped");
    return ModeOutcome::None;
}

} // namespace

ModeOutcome OnDeviceMode(Playback& playback, const QString& mode, bool mainWindow, bool atStart,
                         bool atEnd) {
    if (mode == QLatin1String("playing")) {
        playback.PlayState = QStringLiteral("Playing");
    } else if (mode == QLatin1String("paused")) {
        playback.PlayState = QStringLiteral("Paused");
    }
    const bool halt =
        mode == QLatin1String("stopped") || (mainWindow && mode == QLatin1String("paused"));
    if (!playback.UserHalted && halt && !atStart) {
        playback.PlayState = QStringLiteral("Stopped");
        // A video window that stops short of the end shows "Stopped" but uses up no loop.
        if (!mainWindow && !atEnd) {
            return ModeOutcome::None;
        }
        return CountEnd(playback);
    }
    if (playback.UserHalted && mode == QLatin1String("stopped")) {
        playback.PlayState = QStringLiteral("Stopped");
        return ModeOutcome::Halted;
    }
    return ModeOutcome::None;
}

ModeOutcome OnMovieMode(Playback& playback, const QString& mode, bool atTimeZero) {
    if (mode == QLatin1String("playing")) {
        playback.PlayState = QStringLiteral("Playing");
    } else if (mode == QLatin1String("paused")) {
        playback.PlayState = QStringLiteral("Paused");
    }
    const bool halt = mode == QLatin1String("stopped") || mode == QLatin1String("paused");
    // A halt reported at time 0 is not an end, so a movie resting there loses no loop.
    if (!playback.UserHalted && halt && !atTimeZero) {
        playback.PlayState = QStringLiteral("Stopped");
        return CountEnd(playback);
    }
    if (playback.UserHalted && mode == QLatin1String("stopped")) {
        playback.PlayState = QStringLiteral("Stopped");
        return ModeOutcome::Halted;
    }
    return ModeOutcome::None;
}

ModeOutcome OnAnimationEnd(Playback& playback) {
    return CountEnd(playback);
}

} // namespace kv::play
