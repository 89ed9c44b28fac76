#pragma once

#include <memory>

namespace kv::shell {
class FM1;
}
namespace kv::play {
class MainPlayer;
class ViewerWindows;
namespace remote {
class RemoteControl;
struct RemotePlayers;
} // namespace remote
} // namespace kv::play

namespace kv::app {

class Session;

// The audio remote control connected to the main window's slider and stream button, the
// player's opens and closes, and the players' controls in the preview, the video window and
// full screen.
class RemoteWiring {
public:
    RemoteWiring(Session& session, shell::FM1& window, play::MainPlayer& player,
                 play::ViewerWindows& windows);
    ~RemoteWiring();

    play::remote::RemoteControl& Remote() { return *remote_; }

private:
    std::unique_ptr<play::remote::RemoteControl> remote_;
};

// The volumes' way to the video window's and full screen's controls, when `windows` are the
// program's viewer windows.
void AddViewerPlayers(play::ViewerWindows& windows, play::remote::RemotePlayers& players);

} // namespace kv::app
