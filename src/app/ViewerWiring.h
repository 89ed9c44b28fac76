#pragma once

#include "play/PlayerPictures.h"
#include "play/ViewerWindows.h"

#include <QString>
#include <memory>

namespace kv::shell {
class FM1;
}
namespace kv::play {
class PlayerWindows;
class frmIM;
struct PictureStrips;
} // namespace kv::play

namespace kv::app {

class Session;

// The separate windows and full screen connected to the main window: made once with the
// picture strips of the share directory, their keys and buttons reaching the main window's
// commands.
class ViewerWiring {
public:
    ViewerWiring(Session& session, shell::FM1& window, const play::PictureStrips& pictures);
    ~ViewerWiring();

    play::ViewerWindows& Windows();
    play::frmIM& ImageWindow();

private:
    void ForwardKey(int key, Qt::KeyboardModifiers modifiers);
    void ConnectAnimationSliders();

    Session& session_;
    shell::FM1& window_;
    std::unique_ptr<play::PlayerWindows> windows_;
};

// The picture strips of the share directory, loaded once; empty strips when they do not load.
std::unique_ptr<play::PictureStrips> LoadPictureStrips(const QString& shareDir);

// The main window's player pictures: the sound pictures of `PicClip2`, the transport of
// `RC_CC`.
play::PlayerPictures PreviewPictures(const play::PictureStrips& pictures);

} // namespace kv::app
