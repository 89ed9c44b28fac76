/*
 * Fills a black full-screen window with one picture, shown in one of three ways. A centred picture
 * goes to a label and a stretched one to the image control, while tiles are painted by the window
 * itself from `tile_` and `tiles_`. Every draw empties all three before it fills one, so the ways
 * never mix, and both routes that close the window empty them too.
 */
#include "play/windows/frmCover.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kv::play {

frmCover::frmCover(QWidget* parent)
    : ViewerWindow(ViewerKind::Cover, parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmCover"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->hide();
    ImageMan1 = new image::ImageMan(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    ImageMan1->setFocusPolicy(Qt::NoFocus);
    ImageMan1->hide();
    ForwardMouseOf(Picture2);
    ForwardMouseOf(ImageMan1->viewport());
    // Full screen from the first show, so no window state changes on a shown window.
    setWindowState(Qt::WindowFullScreen);
}

void frmCover::ShowCover(const QByteArray& picture, int coverMode, bool effects) {
    // A cover already on screen keeps its picture: another `picture` or `coverMode` takes effect
    // only after the cover was hidden.
    if (isVisible()) {
        return;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);
    ShowViewer(this, 30, effects);
    // Centring, tiling and stretching are all measured from the window's current size, so pending
    // resize and show events get their turn before the draw.
    QCoreApplication::processEvents();
    DrawCoverPicture(picture, coverMode);
}

void frmCover::DrawCoverPicture(const QByteArray& picture, int coverMode) {
    ClearPictures();
    if (picture.isEmpty()) {
        return;
    }
    // Only this mode hands the file to the image control; the others decode it to a QImage first.
    if (coverMode == 2) {
        if (!CoverStretchAllowed(picture)) {
            return;
        }
        ImageMan1->setGeometry(rect());
        ImageMan1->SetScaleMode(2);
        ImageMan1->SetFileName(picture);
        ImageMan1->setVisible(ImageMan1->Status() == image::ImageMan::kLoaded);
        return;
    }
    const QImage image = ReadPictureFile(picture);
    if (image.isNull()) {
        return;
    }
    if (coverMode == 1) {
        tile_ = image;
        tiles_ = CoverTilePositions(image.size(), size());
        update();
        return;
    }
    // Reached for any mode but 1 and 2. Without a position the picture is left out and the cover
    // stays black.
    const std::optional<QPoint> topLeft = CoverCentredTopLeft(image.size(), size());
    if (!topLeft) {
        return;
    }
    Picture2->setPixmap(QPixmap::fromImage(image));
    Picture2->setGeometry(QRect(*topLeft, image.size()));
    Picture2->show();
}

void frmCover::RefreshCover() {
    update();
    raise();
}

void frmCover::ClearPictures() {
    tile_ = QImage();
    tiles_.clear();
    Picture2->clear();
    Picture2->hide();
    ImageMan1->SetFileName(QByteArray());
    ImageMan1->hide();
}

void frmCover::Unload() {
    ClearPictures();
    ViewerWindow::Unload();
}

void frmCover::UserClose() {
    ClearPictures();
    ViewerWindow::UserClose();
}

void frmCover::paintEvent(QPaintEvent* event) {
    ViewerWindow::paintEvent(event);
    // In the other two modes `tile_` is null and the child widgets do the drawing.
    if (tile_.isNull()) {
        return;
    }
    QPainter painter(this);
    for (const QPoint& at : tiles_) {
        painter.drawImage(at, tile_);
    }
}

} // namespace kv::play
