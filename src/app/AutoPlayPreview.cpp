/*
 * Lends a show the preview's players by address and through a callback that captures the player,
 * which must therefore outlive the table.
 */
#include "app/AutoPlayWiring.h"
#include "play/MainPlayer.h"
#include "play/autoplay/ShowElement.h"

namespace kv::app {

void SetPreviewShowPlayers(play::ShowPlayers& players, play::MainPlayer& player) {
    players.previewDevice = &player.AVIplyr;
    players.previewMovie = &player.QTMovie1;
    players.previewPlay = &player.CmdMCI[0];
    players.showPreviewState = [&player] { player.ShowPlayState(); };
}

} // namespace kv::app
