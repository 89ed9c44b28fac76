/*
 * Carries out mode reports and transport buttons on the device, movie or animation control of a
 * viewer window. The Apply functions answer what a player reports: they hand its state to the
 * matching On... function, which picks the outcome, and then rewind, replay or halt the player.
 * The toggle and step functions answer the user and write the new PlayState. All of them work on
 * the caller's Playback, and where a window has both a movie and a device control, its
 * CurrentPlayer decides which one is meant.
 */
#include "play/WindowPlayback.h"

#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/VBAnimation.h"
#include "play/TransportSteps.h"
#include "settings/InitOptions.h"

#include <QTimer>

namespace kv::play {

namespace {

// Viewer windows without a position follower pass null, so callers need no test of their own.
void Follow(QTimer* follow, bool on) {
    if (!follow) {
        return;
    }
    if (on) {
        follow->start();
    } else {
        follow->stop();
    }
}

bool IsMoviePlayer(info::CurrentPlayer player) {
    return player == info::CurrentPlayer::WindowMovie ||
           player == info::CurrentPlayer::FullScreenMovie ||
           player == info::CurrentPlayer::PreviewMovie;
}

void SetAnimationOptions(media::VBAnimation& animation, const settings::InitOptions& init) {
    animation.SetLoadIntoMemory(init.animLoadIntoMemory != 0);
    animation.SetColourCycling(init.animColourCycling != 0);
    animation.SetUseAllColours(init.animUseAllColours != 0);
}

} // namespace

ModeOutcome ApplyDeviceMode(Playback& playback, media::MCIWND& device, const QString& mode,
                            bool mainWindow) {
    // Both flags are read before the outcome is acted on, because the seeks below move the
    // position. With a range of 0 to 120, position 120 counts as the end.
    const bool atStart = device.Position() <= device.Start();
    const bool atEnd = device.Position() >= device.End();
    const ModeOutcome outcome = OnDeviceMode(playback, mode, mainWindow, atStart, atEnd);
    if (outcome == ModeOutcome::Finished) {
        device.SetCommand("Seek to start");
    } else if (outcome == ModeOutcome::Replay) {
        // Play goes on from the current position, so the seek has to come first for a replay to
        // start over.
        device.SetCommand("Seek to start");
        device.SetCommand("Play");
    }
    return outcome;
}

ModeOutcome ApplyMovieMode(Playback& playback, media::QTMovie& movie, const QString& mode,
                           QTimer* follow) {
    const ModeOutcome outcome = OnMovieMode(playback, mode, movie.CurrentTime() == 0);
    if (outcome == ModeOutcome::Finished) {
        // The rate goes to 0 before the time is reset, so the movie does not run on from the
        // start. A replay below does the reverse, rewinding first and then setting the rate, and
        // leaves the follower as it is.
        movie.SetRate(0);
        movie.SetCurrentTime(0);
        Follow(follow, false);
    } else if (outcome == ModeOutcome::Replay) {
        movie.SetCurrentTime(0);
        movie.SetRate(movie.PreferredRate());
    } else if (outcome == ModeOutcome::Halted) {
        Follow(follow, false);
    }
    return outcome;
}

bool ToggleWindowPlayback(Playback& playback, const WindowPlayers& players) {
    // The movie control may exist while a device file is open, so CurrentPlayer has to name a
    // movie player as well.
    if (players.movie && IsMoviePlayer(playback.CurrentPlayer)) {
        media::QTMovie& movie = *players.movie;
        if (movie.Rate() != 0) {
            movie.SetRate(0);
            playback.PlayState = QStringLiteral("Paused");
            Follow(players.follow, false);
        } else {
            if (movie.CurrentTime() >= movie.Duration()) {
                movie.SetCurrentTime(0);
            }
            movie.SetRate(movie.PreferredRate());
            Follow(players.follow, true);
            playback.PlayState = QStringLiteral("Playing");
        }
        return true;
    }
    // Having no device is not a refusal, so the result is still true.
    if (!players.device) {
        return true;
    }
    media::MCIWND& device = *players.device;
    if (device.Mode() == QLatin1String("playing")) {
        device.SetCommand("pause");
        playback.PlayState = QStringLiteral("Paused");
    } else {
        if (device.Position() >= device.End()) {
            device.SetCommand("Seek to start");
        }
        device.SetCommand("Play");
        // The error is looked at only after Play; this is the one path that returns false.
        if (device.Error() != 0) {
            playback.PlayState = QStringLiteral("Stopped");
            return false;
        }
        playback.PlayState = QStringLiteral("Playing");
    }
    return true;
}

int ToggleAnimation(Playback& playback, media::VBAnimation& animation,
                    const settings::InitOptions& init, QTimer* follow) {
    SetAnimationOptions(animation, init);
    if (animation.Play()) {
        // A paused animation still reports Play() as true, so Pause() tells a running one from a
        // halted one. Setting Play again is left to animations that were stopped.
        if (!animation.Pause()) {
            animation.SetPause(true);
            playback.PlayState = QStringLiteral("Paused");
            Follow(follow, false);
        } else {
            animation.SetPause(false);
            playback.PlayState = QStringLiteral("Playing");
            Follow(follow, true);
        }
    } else {
        // Frames count from 0: of 10 frames the last is 9, so a current frame of 9 starts again
        // from 0.
        if (animation.CurrentFrame() >= animation.FrameCount() - 1) {
            animation.SetCurrentFrame(0);
        }
        animation.SetPlay(true);
        Follow(follow, true);
        playback.PlayState = QStringLiteral("Playing");
    }
    return animation.CurrentFrame();
}

int WindowTransportStep(Playback& playback, const WindowPlayers& players, int button) {
    // An animation control is taken without a look at CurrentPlayer, so the caller must pass one
    // only when an animation is meant.
    if (players.animation) {
        media::VBAnimation& animation = *players.animation;
        // Stop halts the play first; the step below then sets the frame, as it does for the other
        // buttons.
        if (button == kStop) {
            Follow(players.follow, false);
            animation.SetPlay(false);
            playback.PlayState = QStringLiteral("Stopped");
        }
        const AnimationStep step =
            AnimationStepOf(button, animation.CurrentFrame(), animation.FrameCount());
        animation.SetCurrentFrame(step.frame);
        return step.slider;
    }
    if (players.movie && IsMoviePlayer(playback.CurrentPlayer)) {
        media::QTMovie& control = *players.movie;
        if (button == kStop) {
            playback.PlayState = QStringLiteral("Stopped");
            control.SetRate(0);
            Follow(players.follow, false);
        }
        const MovieStep step = MovieStepOf(button, control.CurrentTime(), control.Duration(),
                                           playback.MovieFrameTime, playback.PositionScale);
        control.SetCurrentTime(step.time);
        return step.slider;
    }
    if (!players.device) {
        return 0;
    }
    media::MCIWND& device = *players.device;
    if (button == kStop) {
        playback.PlayState = QStringLiteral("Stopped");
        device.SetCommand("Stop");
    }
    const DeviceStep step = DeviceStepOf(button, device.Position(), device.Start(), device.End(),
                                         playback.PositionScale);
    // Stop and first go to the device's own start by name; the other buttons need the computed
    // position. The slider value comes from the step in both cases.
    if (button == kStop || button == kFirst) {
        device.SetCommand("Seek to start");
    } else {
        device.SetCommand("seek to " + QString::number(step.position));
    }
    return step.slider;
}

ModeOutcome ApplyAnimationEnd(Playback& playback, media::VBAnimation& animation, QTimer* follow) {
    const ModeOutcome outcome = OnAnimationEnd(playback);
    if (outcome == ModeOutcome::Finished) {
        Follow(follow, false);
    } else if (outcome == ModeOutcome::Replay) {
        // The follower is left alone here, since only a finished play has to stop it.
        animation.SetPlay(true);
    }
    return outcome;
}

} // namespace kv::play
