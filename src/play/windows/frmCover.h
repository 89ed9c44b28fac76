#pragma once

#include "platform/image/ImageMan.h"
#include "play/windows/ViewerParts.h"
#include "play/windows/ViewerWindow.h"

#include <QLabel>
#include <QPoint>
#include <vector>

namespace kv::play {

// The full-screen backdrop: a full-screen window in black, with the backdrop picture centred
// (`Picture2`), tiled, or stretched (`ImageMan1`). The full-screen window `frmFS` is its
// transient child, so it always stands in front of it.
class frmCover final : public ViewerWindow {
    Q_OBJECT
public:
    explicit frmCover(QWidget* parent = nullptr);

    QLabel* Picture2 = nullptr;
    image::ImageMan* ImageMan1 = nullptr;

    // When the cover is not shown: shows it over the whole screen (the opening effect with
    // `effects`), lets pending events run and draws `picture` by `coverMode` (0 centred, 1
    // tiled, 2 stretched). Any failure to draw leaves the cover plain.
    void ShowCover(const QByteArray& picture, int coverMode, bool effects);
    void DrawCoverPicture(const QByteArray& picture, int coverMode);
    // Repaints the cover.
    void RefreshCover();
    // Hides the cover and empties its pictures.
    void Unload() override;

    // Where the tiles of a tiled backdrop were drawn (empty otherwise).
    const std::vector<QPoint>& TilePositions() const { return tiles_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void UserClose() override;

private:
    void ClearPictures();

    QImage tile_;
    std::vector<QPoint> tiles_;
};

} // namespace kv::play
