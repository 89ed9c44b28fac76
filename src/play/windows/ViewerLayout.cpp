/*
 * Works out in whole pixels where an element goes: in the preview area, in a window of its own, or
 * on the full screen. The functions hold no state and touch no widget; they take sizes and return
 * rectangles or points for the caller to apply. Most follow one pattern: choose the side that
 * limits the size, scale the other by the element's ratio, then centre the result. Ratios are
 * compared by cross-multiplying in 64 bits, which avoids rounding and overflow.
 */
#include "play/windows/ViewerLayout.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

namespace kv::play {

namespace {

// Wide when H / 120 ≤ W / 160, compared without dividing.
bool WiderThanPreview(QSize e, int boxWidth, int boxHeight) {
    // For 320 × 200 in a 160 × 120 box, 200 · 160 = 32000 is at most 320 · 120 = 38400, so it is
    // wide. Equal ratios count as wide too.
    return static_cast<long long>(e.height()) * boxWidth <=
           static_cast<long long>(e.width()) * boxHeight;
}

int Scaled(int value, int numerator, int denominator) {
    if (denominator == 0) {
        return 0;
    }
    // Multiplying before dividing keeps the precision, and the fraction is dropped: 172 · 200 /
    // 320 gives 107. A zero denominator, from an element without width or height, gives 0 instead
    // of a division fault.
    return static_cast<int>(static_cast<long long>(value) * numerator / denominator);
}

QRect PreviewVideoRectWithWideTop(QSize e, int wideTopSpan) {
    // Small elements are never enlarged: 100 × 80 stays that size at left 37, top 26.
    if (e.width() <= 160 && e.height() <= 120) {
        return {(174 - e.width()) / 2, (133 - e.height()) / 2, e.width(), e.height()};
    }
    if (WiderThanPreview(e, 160, 120)) {
        // For 320 × 240 the height is 172 · 240 / 320 = 129, and with a span of 132 the top is
        // (132 - 129) / 2 = 1.
        const int height = Scaled(172, e.height(), e.width());
        return {1, (wideTopSpan - height) / 2, 172, height};
    }
    const int width = Scaled(125, e.width(), e.height());
    return {(174 - width) / 2, 1, width, 123};
}

int SliderAllowance(settings::WindowsKind kind) {
    return kind == settings::WindowsKind::Win95 ? 14 : 19;
}

} // namespace

QRect PreviewVideoRect(QSize element) {
    return PreviewVideoRectWithWideTop(element, 132);
}

PreviewVrPlacement PreviewVrRect(QSize element) {
    // Only wide elements feel the larger span: 320 × 240 now has its top at (148 - 129) / 2 = 9.
    PreviewVrPlacement placement{PreviewVideoRectWithWideTop(element, 148), std::nullopt};
    if (element.width() > 160 || element.height() > 120) {
        // The offsets centre the unscaled movie on a 172 × 125 view and can be negative: 320 × 240
        // gives -74 and -57.
        placement.viewOffsets = QPoint((172 - element.width()) / 2, (125 - element.height()) / 2);
    }
    return placement;
}

QRect PreviewImageRect(QSize e) {
    int width = e.width();
    int height = e.height();
    // Only a picture too large in either direction is shrunk. For 400 × 200 the width becomes 172
    // and the height 86, placed at left 1, top 31.
    if (width > 172 || height > 146) {
        if (WiderThanPreview(e, 172, 146)) {
            width = 172;
            height = Scaled(172, e.height(), e.width());
        } else {
            height = 146;
            width = Scaled(146, e.width(), e.height());
        }
    }
    return {(174 - width) / 2, (148 - height) / 2, width, height};
}

QPoint CentredTopLeft(QSize window, QSize screen) {
    // Raising to 0 keeps the top left corner of an oversized window on the screen: 1400 wide on
    // 1280 would otherwise start at -60.
    return {std::max(0, (screen.width() - window.width()) / 2),
            std::max(0, (screen.height() - window.height()) / 2)};
}

ViewerWindowLayout VideoWindowLayout(QSize element, VideoElement kind, int panels,
                                     const ViewerScreen& screen) {
    const bool win95 = screen.windowsKind == settings::WindowsKind::Win95;
    ViewerWindowLayout layout;
    layout.frameAllowance =
        win95 ? screen.captionHeight + 5 : (kind == VideoElement::Video ? 28 : 29);
    const int height = element.height() + panels + layout.frameAllowance;
    const int widened = element.width() + 10;
    int width = 0;
    int playerLeft = 0;
    // 265 is the least window width. On Win95 an element 200 wide gives widened 210, window 265
    // and player left 27; one 320 wide gives 330, window 327 and player left 0.
    if (widened < 265) {
        width = 265;
        playerLeft = (265 - widened) / 2;
    } else {
        width = widened - 3;
    }
    layout.player = QRect(playerLeft, 0, element.width(), element.height());
    // Taken from the final window width, so it must follow the choice above: 265 on Win95 leaves
    // 251 for the slider.
    layout.sliderWidth = width - SliderAllowance(screen.windowsKind);
    layout.window = QRect(CentredTopLeft({width, height}, screen.screen), QSize(width, height));
    return layout;
}

ViewerWindowLayout AnimationWindowLayout(QSize element, int frameCount, int panels,
                                         const ViewerScreen& screen) {
    const bool win95 = screen.windowsKind == settings::WindowsKind::Win95;
    ViewerWindowLayout layout;
    layout.frameAllowance = win95 ? screen.captionHeight + 5 : 30;
    const int height = element.height() + panels + layout.frameAllowance;
    const int border = win95 ? 7 : 10;
    int width = 0;
    int playerLeft = 0;
    // The bare element width is tested here, while the video window tests the width with its
    // allowance added.
    if (element.width() < 265) {
        width = 265;
        playerLeft = (265 - (element.width() + border)) / 2;
    } else {
        width = element.width() + border;
    }
    layout.player = QRect(playerLeft, 0, element.width(), element.height());
    // With one frame or none there is no position to show, and 0 makes PlaceViewerPanels leave the
    // slider alone.
    layout.sliderWidth = frameCount > 1 ? width - SliderAllowance(screen.windowsKind) : 0;
    layout.window = QRect(CentredTopLeft({width, height}, screen.screen), QSize(width, height));
    return layout;
}

ImageWindowLayout ImageWindowLayoutFor(QSize picture, int statusPanelHeight,
                                       const ViewerScreen& screen) {
    // The window manager's frame: a caption and a border of 4 pixels a side.
    const int frameWidth = 8;
    const int frameHeight = screen.captionHeight + 8;
    ImageWindowLayout layout;
    const QSize wanted(picture.width(), picture.height() + statusPanelHeight);
    // At least 1 pixel remains each way, even if the frame is larger than the screen.
    const QSize most(std::max(1, screen.screen.width() - frameWidth),
                     std::max(1, screen.screen.height() - frameHeight));
    // On a 1280 × 1024 screen with an 18 pixel caption the limit is 1272 × 998. A wanted size of
    // 1500 × 520 becomes 1272 × 520, and the difference turns scroll bars on.
    layout.client = wanted.boundedTo(most);
    layout.scrollBars = layout.client != wanted;
    layout.topLeft = CentredTopLeft(
        {layout.client.width() + frameWidth, layout.client.height() + frameHeight}, screen.screen);
    return layout;
}

QRect FullScreenOwnSizeRect(QSize element, QSize screen) {
    // Unlike CentredTopLeft, this lets the corner go negative, so an element larger than the
    // screen stays centred and is cut equally on opposite sides, give or take a pixel.
    return {(screen.width() - element.width()) / 2, (screen.height() - element.height()) / 2,
            element.width(), element.height()};
}

QRect FullScreenVideoRect(QSize element, QSize screen, int videoFullScreenSize) {
    switch (videoFullScreenSize) {
    case 1:
        return {QPoint(0, 0), screen};
    case 2: {
        // W / SW ≥ H / SH: the width fills the screen.
        QSize size;
        // For 640 × 480 on 1280 × 1024, 655360 is at least 614400, so the width fills: 1280 × 960
        // with its top at 32.
        if (static_cast<long long>(element.width()) * screen.height() >=
            static_cast<long long>(element.height()) * screen.width()) {
            size = {screen.width(), Scaled(screen.width(), element.height(), element.width())};
        } else {
            size = {Scaled(screen.height(), element.width(), element.height()), screen.height()};
        }
        return FullScreenOwnSizeRect(size, screen);
    }
    default:
        return FullScreenOwnSizeRect(element, screen);
    }
}

FullScreenImagePlacement FullScreenImageRect(QSize element, QSize screen, int imageFullScreenSize) {
    // The numbers differ from the video choice: 1 and 2 swap meanings, so the two settings can't
    // be interchanged. Other values fall back to own size in both functions.
    switch (imageFullScreenSize) {
    case 1: {
        // H / SH ≤ W / SW: the width fills the screen.
        QSize size;
        if (static_cast<long long>(element.height()) * screen.width() <=
            static_cast<long long>(element.width()) * screen.height()) {
            size = {screen.width(), Scaled(screen.width(), element.height(), element.width())};
        } else {
            size = {Scaled(screen.height(), element.width(), element.height()), screen.height()};
        }
        return {FullScreenOwnSizeRect(size, screen), 1};
    }
    case 2:
        return {QRect(QPoint(0, 0), screen), 2};
    default:
        return {FullScreenOwnSizeRect(element, screen), 0};
    }
}

std::optional<QPoint> CoverCentredTopLeft(QSize picture, QSize cover) {
    if (picture.width() <= 0 || picture.height() <= 0) {
        return std::nullopt;
    }
    return QPoint((cover.width() - picture.width()) / 2, (cover.height() - picture.height()) / 2);
}

std::vector<QPoint> CoverTilePositions(QSize picture, QSize cover) {
    std::vector<QPoint> tiles;
    // A zero step would keep the loops below from ever ending, so this check must come first.
    if (picture.width() <= 0 || picture.height() <= 0) {
        return tiles;
    }
    // The far edge is included, so a tile may start just outside the cover: 50 × 50 on 100 × 100
    // gives positions 0, 50 and 100 each way, nine tiles.
    for (int x = 0; x <= cover.width(); x += picture.width()) {
        for (int y = 0; y <= cover.height(); y += picture.height()) {
            tiles.emplace_back(x, y);
        }
    }
    return tiles;
}

bool CoverStretchAllowed(const QByteArray& picturePath) {
    // The last three characters are compared in upper case, so the case of the extension doesn't
    // matter.
    return !picturePath.right(3).toUpper().endsWith("ICO");
}

} // namespace kv::play
