/*
 * Gives the remote control access to the players in the video window and full screen. Each
 * function looks its control up when called, so `windows` must outlive `players`. Other kinds of
 * viewer windows leave the four functions untouched.
 */
#include "app/RemoteWiring.h"
#include "play/remote/RemoteControl.h"
#include "play/windows/PlayerWindows.h"

namespace kv::app {

void AddViewerPlayers(play::ViewerWindows& windows, play::remote::RemotePlayers& players) {
    auto* viewers = dynamic_cast<play::PlayerWindows*>(&windows);
    if (!viewers) {
        return;
    }
    players.windowDevice = [viewers] { return viewers->VideoWindow().AVIplyr; };
    players.windowMovie = [viewers] { return viewers->VideoWindow().QTMovie1; };
    players.fullScreenDevice = [viewers] { return viewers->FullScreen().AVIplyr; };
    players.fullScreenMovie = [viewers] { return viewers->FullScreen().QTMovie1; };
}

} // namespace kv::app
