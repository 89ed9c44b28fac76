#pragma once

#include "play/windows/PictureButton.h"
#include "play/windows/TransportStrip.h"

#include <QFrame>
#include <QLabel>
#include <array>

namespace kv::play {

// The two panels below the player of the video and the animation window: `PanCntl(0)` holds
// the position slider, `PanCntl(1)` the transport strip, the frame label `Label1` and the
// buttons `CmdInfo` and `CmdKV`.
struct ViewerPanels {
    std::array<QFrame*, 2> PanCntl{};
    TransportStrip* Strip = nullptr;
    QLabel* Label1 = nullptr;
    PictureButton* CmdInfo = nullptr;
    PictureButton* CmdKV = nullptr;
};

inline constexpr int kSliderPanelHeight = 24;
inline constexpr int kButtonPanelHeight = 28;

ViewerPanels MakeViewerPanels(const PictureStrips& pictures, QWidget* window);

// Puts the panels below a player `playerHeight` high in a window `width` wide; a slider
// width of 0 leaves the slider as it is (hidden by its owner).
void PlaceViewerPanels(const ViewerPanels& panels, int playerHeight, int width, int sliderWidth);

} // namespace kv::play
