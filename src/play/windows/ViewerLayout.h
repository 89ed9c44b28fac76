#pragma once

#include "settings/WindowsKind.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace kv::play {

// Places of the open element, in screen pixels. W and H are the element's own size.

// An AVI video or a normal movie in the preview area of the main window.
QRect PreviewVideoRect(QSize element);

// A panorama movie in the preview area: the transport panel is hidden, so a wide one sits
// lower; a large one also gets the movie control's view offsets.
struct PreviewVrPlacement {
    QRect rect;
    std::optional<QPoint> viewOffsets;
};
PreviewVrPlacement PreviewVrRect(QSize element);

// A still image in the preview area.
QRect PreviewImageRect(QSize element);

// The sound picture and the icon in the preview area.
inline constexpr QRect kPreviewSoundRect{47, 44, 80, 60};
inline constexpr QRect kPreviewIconRect{71, 58, 32, 32};

// What the separate windows are laid out against.
struct ViewerScreen {
    settings::WindowsKind windowsKind = settings::WindowsKind::Win95;
    QSize screen{1280, 1024};
    int captionHeight = 18;
};

// The video window `AVI` and the animation window `AA` around a player of W × H. The window
// size is the whole window's (its caption allowance included), its place the whole window's.
struct ViewerWindowLayout {
    QRect player;           // inside the window's client area
    QRect window;           // left, top, width, height of the whole window
    int frameAllowance = 0; // the part of the height the window manager draws
    int sliderWidth = 0;    // 0: the position slider is hidden
};

enum class VideoElement { Video, Movie };

// `panels` is the height of the two strip panels together.
ViewerWindowLayout VideoWindowLayout(QSize element, VideoElement kind, int panels,
                                     const ViewerScreen& screen);
ViewerWindowLayout AnimationWindowLayout(QSize element, int frameCount, int panels,
                                         const ViewerScreen& screen);

// The image window: the picture at its zoomed size below the status panel, the window no
// larger than the screen (less its frame and caption); scroll bars when the picture is cut.
struct ImageWindowLayout {
    QSize client;
    QPoint topLeft;
    bool scrollBars = false;
};
ImageWindowLayout ImageWindowLayoutFor(QSize picture, int statusPanelHeight,
                                       const ViewerScreen& screen);

// (SW − width) / 2 and (SH − height) / 2, each raised to 0 when negative.
QPoint CentredTopLeft(QSize window, QSize screen);

// The full-screen window (the element fills it at 0, 0) for a video or a normal movie by the
// video full-screen choice: 0 own size, 1 whole screen, 2 aspect kept.
QRect FullScreenVideoRect(QSize element, QSize screen, int videoFullScreenSize);

// A still image by the image full-screen choice: 0 own size, 1 aspect kept, 2 whole screen;
// with the image control's scale mode for it.
struct FullScreenImagePlacement {
    QRect rect;
    int scaleMode = 0;
};
FullScreenImagePlacement FullScreenImageRect(QSize element, QSize screen, int imageFullScreenSize);

// A panorama movie, an animation, a sound picture or an icon: own size, centred.
QRect FullScreenOwnSizeRect(QSize element, QSize screen);

// The backdrop picture: centred at its own size, or tiled from the top left corner over the
// whole cover, the columns outermost. A picture of no size draws nothing.
std::optional<QPoint> CoverCentredTopLeft(QSize picture, QSize cover);
std::vector<QPoint> CoverTilePositions(QSize picture, QSize cover);

// A stretched backdrop is never tried for an icon file.
bool CoverStretchAllowed(const QByteArray& picturePath);

} // namespace kv::play
