/*
 * Builds the remote control from the main window's volume controls, the preview's players and the
 * viewer windows' players, then lets the main player's signals drive it.
 */
#include "app/RemoteWiring.h"

#include "app/Session.h"
#include "play/MainPlayer.h"
#include "play/remote/RemoteControl.h"
#include "shell/FM1.h"

namespace kv::app {

RemoteWiring::RemoteWiring(Session& session, shell::FM1& window, play::MainPlayer& player,
                           play::ViewerWindows& windows) {
    play::remote::RemotePlayers players;
    players.previewDevice = &player.AVIplyr;
    players.previewMovie = &player.QTMovie1;
    // Must come before `players` is moved into the remote control below.
    AddViewerPlayers(windows, players);
    remote_ = std::make_unique<play::remote::RemoteControl>(
        play::remote::RemoteControls{window.Sld_Volume, window.Label10, window.PanEx1_3,
                                     window.CmdAudStream},
        std::move(players), session.playback, session.settings.volumes, player.AudioStreams());
    QObject::connect(&player, &play::MainPlayer::ElementShown, remote_.get(),
                     &play::remote::RemoteControl::ElementShown);
    QObject::connect(&player, &play::MainPlayer::ElementClosed, remote_.get(),
                     &play::remote::RemoteControl::ElementClosed);
}

// Defined here because `unique_ptr` needs the complete `RemoteControl` to delete it, and the
// header only declares it.
RemoteWiring::~RemoteWiring() = default;

} // namespace kv::app
