#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace kv::shell {
class FM1;
}
namespace kv::play {
class AutoPLAY;
class AutoPLAYPan;
class MainPlayer;
class frmAPC;
struct PictureStrips;
struct ShowPlayers;
} // namespace kv::play

namespace kv::app {

class Session;
class ViewerWiring;

// The preview's players for a show: its device, movie control and play button (kept apart:
// the preview's and the windows' headers do not go together).
void SetPreviewShowPlayers(play::ShowPlayers& players, play::MainPlayer& player);

// The AutoPLAY show connected to the main window: its panel on the toolbar, its control
// window, Space and closing in the viewer windows, the list and launch hooks of the main
// window, and the end of a show when the program quits.
class AutoPlayWiring final : public QObject {
public:
    AutoPlayWiring(Session& session, shell::FM1& window, play::MainPlayer& player,
                   ViewerWiring& viewers, const play::PictureStrips& pictures);
    ~AutoPlayWiring() override;

    play::AutoPLAY& Show() { return *show_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlacePanel();

    shell::FM1& window_;
    QPointer<play::AutoPLAYPan> panel_;
    QPointer<play::frmAPC> control_;
    std::unique_ptr<play::AutoPLAY> show_;
};

} // namespace kv::app
