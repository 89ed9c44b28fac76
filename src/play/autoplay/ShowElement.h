#pragma once

#include "play/Playback.h"
#include "play/autoplay/ShowTimes.h"

#include <functional>

class QPushButton;
class QTimer;

namespace kv::media {
class MCIWND;
class QTMovie;
} // namespace kv::media

namespace kv::settings {
struct InitOptions;
}

namespace kv::play {

class PlayerWindows;

// The players a show drives: the main window's preview (its device, its movie control and its
// play button `CmdMCI(0)`) and the separate windows.
struct ShowPlayers {
    media::MCIWND* previewDevice = nullptr;
    media::QTMovie* previewMovie = nullptr;
    QPushButton* previewPlay = nullptr;
    PlayerWindows* windows = nullptr;
    const settings::InitOptions* init = nullptr;
    // The main window's movie follower.
    QTimer* timer3 = nullptr;
    // Brings the preview's state text up to the play state: the movie control reports no modes
    // of its own, so a play the show starts, pauses or resumes there says so through this.
    std::function<void()> showPreviewState;
};

// What a show waits for after an entry is shown: its seconds, or the end of its plays.
enum class ShowWait { None, Image, Play };

// Starts the plays of the element just shown, its loops set for the show; a picture, a VR
// movie, information only or a sound without its output is waited for as a picture.
ShowWait StartShowPlay(Playback& playback, const ShowPlayers& players, const ShowTimes& times);

// The shown element paused, or playing on, for the show's pause and its resume.
void PauseShowElement(Playback& playback, const ShowPlayers& players);
void ResumeShowElement(Playback& playback, const ShowPlayers& players);

} // namespace kv::play
