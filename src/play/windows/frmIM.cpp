#include "play/windows/frmIM.h"

#include <QResizeEvent>

namespace kv::play {

frmIM::frmIM(QWidget* parent) : ViewerWindow(ViewerKind::Image, parent, Qt::Window) {
    setObjectName(QStringLiteral("frmIM"));
    MainPan = new QFrame(this);
    MainPan->setObjectName(QStringLiteral("MainPan"));
    MainPan->setFrameShape(QFrame::Panel);
    MainPan->setFrameShadow(QFrame::Sunken);
    Label1 = new QLabel(MainPan);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(MainPan);
    Label2->setObjectName(QStringLiteral("Label2"));
    ImageMan1 = new image::ImageMan(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    // The window keeps the keys: arrows move the main window's selection.
    ImageMan1->setFocusPolicy(Qt::NoFocus);
    connect(ImageMan1, &image::ImageMan::PictureMouseMoved, this, [this](QPoint point) {
        Label1->setText(QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y()));
    });
}

int frmIM::OpenImage(const QByteArray& path, const QString& displayName,
                     const ImageOpenOptions& options, const ViewerContext& context) {
    ImageMan1->SetFileName(path);
    if (ImageMan1->Status() != image::ImageMan::kLoaded) {
        hide();
        return ImageMan1->Status();
    }
    if (options.drawnKind) {
        ImageMan1->SetScaleMode(1);
    } else {
        ImageMan1->SetDitherMethod(options.dither);
        if (options.reduce != 0) {
            ImageMan1->SetColourReduction(options.reduce);
        }
        if (options.increase != 0) {
            ImageMan1->SetColourIncrease(options.increase);
        }
        ImageMan1->SetScaleMode(0);
        ImageMan1->SetScrollPosition({0, 0});
    }
    ImageMan1->SetZoom(100);

    const QSize picture(ImageMan1->PixelWidth(), ImageMan1->PixelHeight());
    const ImageWindowLayout layout =
        ImageWindowLayoutFor(picture, kStatusPanelHeight, context.screen);
    layoutBusy_ = true;
    ImageMan1->SetScrollBars(layout.scrollBars);
    resize(layout.client);
    MainPan->setGeometry(0, 0, layout.client.width(), kStatusPanelHeight);
    const int half = layout.client.width() / 2;
    Label1->setGeometry(4, 2, half - 8, kStatusPanelHeight - 4);
    Label2->setGeometry(half, 2, layout.client.width() - half - 4, kStatusPanelHeight - 4);
    Label2->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
    ImageMan1->setGeometry(0, kStatusPanelHeight, layout.client.width(),
                           layout.client.height() - kStatusPanelHeight);
    move(layout.topLeft);
    layoutBusy_ = false;

    setWindowTitle(QStringLiteral("Image - ") + displayName);
    ShowViewer(this, 25, context.effects);
    return image::ImageMan::kLoaded;
}

void frmIM::Unload() {
    ImageMan1->SetScaleMode(0);
    ViewerWindow::Unload();
}

void frmIM::resizeEvent(QResizeEvent* event) {
    ViewerWindow::resizeEvent(event);
    if (layoutBusy_ || isMinimized()) {
        return;
    }
    MainPan->setGeometry(0, 0, width(), kStatusPanelHeight);
    ImageMan1->setGeometry(0, kStatusPanelHeight, width(), height() - kStatusPanelHeight);
}

} // namespace kv::play
