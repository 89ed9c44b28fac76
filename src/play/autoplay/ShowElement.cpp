/*
 * Starts, pauses and resumes the element on display for the show, with `CurrentPlayer` choosing
 * the branch in all three functions. `StartShowPlay` first sorts out what has no play, then resets
 * the halt, finish and loop fields of the shared `Playback`, and only then touches a player; its
 * result tells the show whether to count seconds or wait for an end of play. Pause and resume act
 * later on the same player and on the `PlayState` the start left behind. A player whose pointer is
 * null in `ShowPlayers` is passed over.
 */
#include "play/autoplay/ShowElement.h"

#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/SoundOutputs.h"
#include "platform/media/VBAnimation.h"
#include "play/WindowPlayback.h"
#include "play/windows/PlayerWindows.h"

#include <QTimer>

namespace kv::play {

using info::CurrentPlayer;

namespace {

// `FullScreenAudio` serves both MIDI and wave, so there the extension decides, in any letter case:
// "A.WAV" is a wave, "A.MID" is not. In the preview the player value alone tells.
bool IsWave(CurrentPlayer player, const QByteArray& path) {
    return player == CurrentPlayer::PreviewAudioWav ||
           (player == CurrentPlayer::FullScreenAudio && path.toLower().endsWith(".wav"));
}

// Whatever is not a wave is measured against the MIDI output, so the answer means something for
// sound players only; the caller tests for those first.
bool SoundOutputFor(CurrentPlayer player, const QByteArray& path) {
    return IsWave(player, path) ? media::WaveOutputLikely() : media::MidiOutputLikely();
}

// Picks the controls that `ToggleWindowPlayback` works on. `players.windows` is dereferenced at
// once, so callers must have tested it. The default branch serves full-screen video, audio and
// movies alike.
WindowPlayers PlayersOf(const ShowPlayers& players, CurrentPlayer player) {
    PlayerWindows& windows = *players.windows;
    switch (player) {
    case CurrentPlayer::WindowVideo:
    case CurrentPlayer::WindowMovie:
        return {windows.VideoWindow().AVIplyr, windows.VideoWindow().QTMovie1, nullptr, nullptr};
    case CurrentPlayer::WindowAnimation:
        return {nullptr, nullptr, windows.AnimationWindow().aaplay1, nullptr};
    case CurrentPlayer::FullScreenAnimation:
        return {nullptr, nullptr, windows.FullScreen().aaplay1, nullptr};
    default:
        return {windows.FullScreen().AVIplyr, windows.FullScreen().QTMovie1, nullptr, nullptr};
    }
}

// One preview device plays MIDI, RMI, wave and video. `PreviewMovie` is left out because it has a
// control of its own, driven by rate and time instead of commands.
bool IsPreviewDevice(CurrentPlayer player) {
    return player == CurrentPlayer::PreviewAudioMid || player == CurrentPlayer::PreviewAudioRmi ||
           player == CurrentPlayer::PreviewAudioWav || player == CurrentPlayer::PreviewVideo;
}

// Animations are left out: they run through `CurrentAnimation` and `ToggleAnimation`.
bool IsWindowPlayback(CurrentPlayer player) {
    return player == CurrentPlayer::WindowVideo || player == CurrentPlayer::WindowMovie ||
           player == CurrentPlayer::FullScreenVideo || player == CurrentPlayer::FullScreenAudio ||
           player == CurrentPlayer::FullScreenMovie;
}

bool IsMoviePlayer(CurrentPlayer player) {
    return player == CurrentPlayer::PreviewMovie || player == CurrentPlayer::WindowMovie ||
           player == CurrentPlayer::FullScreenMovie;
}

void ShowPreviewState(const ShowPlayers& players) {
    if (players.showPreviewState) {
        players.showPreviewState();
    }
}

} // namespace

// Returns `Play` only when the element is playing or its start was accepted, since the show then
// waits for an end of play. Every other outcome is `Image`, so that the show moves on by its
// seconds instead of waiting for an end that would not come.
ShowWait StartShowPlay(Playback& playback, const ShowPlayers& players, const ShowTimes& times) {
    const CurrentPlayer player = playback.CurrentPlayer;
    const int loops = ShowLoopsFor(times, player, playback.CurrentPath);
    // Times read by `ShowTimesFrom` are at least 1 for every playable kind, so 0 here means a
    // player without plays, such as a picture. This and the next two tests return before
    // `Playback` is changed.
    if (loops <= 0) {
        return ShowWait::Image;
    }
    const bool sound =
        player == CurrentPlayer::PreviewAudioMid || player == CurrentPlayer::PreviewAudioRmi ||
        player == CurrentPlayer::PreviewAudioWav || player == CurrentPlayer::FullScreenAudio;
    if (sound && !SoundOutputFor(player, playback.CurrentPath)) {
        return ShowWait::Image;
    }
    if (IsMoviePlayer(player) && playback.MovieKind == kMovieVr) {
        return ShowWait::Image;
    }
    // The previous entry may have left these set. A stale `PlayFinished` would make
    // `ResumeShowElement` return without doing anything, and a stale `UserHalted` would still mark
    // the new play as halted by the user.
    playback.UserHalted = false;
    playback.ReplayAllowed = true;
    playback.PlayFinished = false;
    playback.LoopsLeft = loops;

    if (IsAnimationPlayer(player) && players.windows) {
        media::VBAnimation* animation = players.windows->CurrentAnimation();
        if (!animation) {
            return ShowWait::Image;
        }
        // Each play is one loop; the end of play counts the show's plays down.
        animation->SetLoopCount(1);
        // `Play()` only reads the state here. An animation that already runs must not be toggled,
        // as that would halt it.
        if (!animation->Play()) {
            ToggleAnimation(playback, *animation, *players.init, nullptr);
        }
        if (player == CurrentPlayer::WindowAnimation) {
            players.windows->AnimationWindow().SetCaption({playback.DisplayName, "Playing"});
        }
        return ShowWait::Play;
    }
    if (IsPreviewDevice(player) && players.previewDevice) {
        media::MCIWND& device = *players.previewDevice;
        device.SetCommand(QStringLiteral("Seek to start"));
        device.SetCommand(QStringLiteral("Play"));
        // The error is read once, after both commands. On failure the loops are cleared, so no
        // further plays are owed, and the entry is timed like a picture.
        if (device.Error() != 0) {
            playback.LoopsLeft = 0;
            return ShowWait::Image;
        }
        playback.PlayState = QStringLiteral("Playing");
        return ShowWait::Play;
    }
    if (player == CurrentPlayer::PreviewMovie && players.previewMovie) {
        media::QTMovie& movie = *players.previewMovie;
        // The movie is rewound before its rate is set, because the rate is what sets it moving; in
        // the other order it would start from the old position.
        movie.SetCurrentTime(0);
        if (!movie.SetRate(movie.PreferredRate())) {
            playback.LoopsLeft = 0;
            return ShowWait::Image;
        }
        if (players.timer3) {
            players.timer3->start();
        }
        playback.PlayState = QStringLiteral("Playing");
        ShowPreviewState(players);
        return ShowWait::Play;
    }
    if (IsWindowPlayback(player) && players.windows) {
        const WindowPlayers window = PlayersOf(players, player);
        // Full screen starts its play as it opens.
        if (playback.PlayState != QLatin1String("Playing")) {
            // The rewind goes to a device only; a movie in a window is started by the toggle
            // alone.
            if (window.device && !IsMoviePlayer(player)) {
                window.device->SetCommand(QStringLiteral("Seek to start"));
            }
            // The toggle is reached only when the state is not "Playing"; on a running play it
            // would pause instead of start.
            if (!ToggleWindowPlayback(playback, window)) {
                playback.LoopsLeft = 0;
                return ShowWait::Image;
            }
        }
        if (player == CurrentPlayer::WindowVideo || player == CurrentPlayer::WindowMovie) {
            players.windows->VideoWindow().SetCaption({playback.DisplayName, "Playing"});
        }
        return ShowWait::Play;
    }
    return ShowWait::Image;
}

// `UserHalted` is set before the player is told to halt, and also when nothing is playing, so the
// mark stands whatever the player does. Positions are kept, which lets the resume go on from the
// same place.
void PauseShowElement(Playback& playback, const ShowPlayers& players) {
    const CurrentPlayer player = playback.CurrentPlayer;
    playback.UserHalted = true;
    if (IsAnimationPlayer(player) && players.windows) {
        // Only an animation that runs and is not yet paused is toggled. For one already paused,
        // the toggle would set it going again.
        if (media::VBAnimation* animation = players.windows->CurrentAnimation();
            animation && animation->Play() && !animation->Pause()) {
            ToggleAnimation(playback, *animation, *players.init, nullptr);
        }
    } else if (IsPreviewDevice(player) && players.previewDevice) {
        players.previewDevice->SetCommand(QStringLiteral("Pause"));
        playback.PlayState = QStringLiteral("Paused");
    } else if (player == CurrentPlayer::PreviewMovie && players.previewMovie) {
        // Rate 0 holds the movie at its current time; the resume gives it the preferred rate
        // again.
        players.previewMovie->SetRate(0);
        playback.PlayState = QStringLiteral("Paused");
        ShowPreviewState(players);
    } else if (IsWindowPlayback(player) && players.windows &&
               playback.PlayState == QLatin1String("Playing")) {
        ToggleWindowPlayback(playback, PlayersOf(players, player));
    }
}

// The counterpart of `PauseShowElement`, to be called on a paused element: the animation is
// toggled without a look at its state. An element whose play has finished is left alone, with
// `UserHalted` unchanged.
void ResumeShowElement(Playback& playback, const ShowPlayers& players) {
    const CurrentPlayer player = playback.CurrentPlayer;
    if (playback.PlayFinished) {
        return;
    }
    playback.UserHalted = false;
    if (IsAnimationPlayer(player) && players.windows) {
        if (media::VBAnimation* animation = players.windows->CurrentAnimation()) {
            ToggleAnimation(playback, *animation, *players.init, nullptr);
        }
    } else if (IsPreviewDevice(player) && players.previewDevice) {
        media::MCIWND& device = *players.previewDevice;
        // At its end the device has nothing left to play, so it is rewound first: position 5000
        // with end 5000 starts over, position 3200 plays on from there.
        if (device.Position() >= device.End()) {
            device.SetCommand(QStringLiteral("Seek to start"));
        }
        device.SetCommand(QStringLiteral("Play"));
        playback.PlayState = QStringLiteral("Playing");
    } else if (player == CurrentPlayer::PreviewMovie && players.previewMovie) {
        media::QTMovie& movie = *players.previewMovie;
        // The same rule for the movie: only one standing at or past its duration goes back to 0.
        if (movie.CurrentTime() >= movie.Duration()) {
            movie.SetCurrentTime(0);
        }
        movie.SetRate(movie.PreferredRate());
        playback.PlayState = QStringLiteral("Playing");
        ShowPreviewState(players);
    } else if (IsWindowPlayback(player) && players.windows &&
               playback.PlayState != QLatin1String("Playing")) {
        ToggleWindowPlayback(playback, PlayersOf(players, player));
    }
}

} // namespace kv::play
