/*
 * Opens a picture in a window where menu bar, status panel and image control lie one below the
 * other. OpenImage loads the file and sets up the control, then FitImageWindow gets the client
 * size, position and scroll bars from the layout, and PlaceControls puts the three strips in
 * place. A later resize runs PlaceControls alone, and `layoutBusy_` keeps the window's own resize
 * out of that path.
 */
#include "play/windows/frmIM.h"

#include <QMenuBar>
#include <QResizeEvent>
#include <algorithm>
#include <cstdint>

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
    // The point arrives from the image control with each mouse move; x 12, y 7 is shown as
    // "(12,7)".
    connect(ImageMan1, &image::ImageMan::PictureMouseMoved, this, [this](QPoint point) {
        Label1->setText(QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y()));
    });
}

void frmIM::SetMenuBar(QMenuBar* bar) {
    // With a null `bar` the window has no menus and MenuHeight answers 0. Otherwise the window
    // becomes the bar's parent and deletes it with itself; the bar must not be native, because its
    // height is part of the layout.
    menuBar_ = bar;
    if (bar) {
        bar->setParent(this);
        bar->setNativeMenuBar(false);
        bar->show();
    }
}

int frmIM::MenuHeight(int width) const {
    if (!menuBar_) {
        return 0;
    }
    // A bar that gives no height for the width answers with a value of 0 or less; its size hint is
    // used then.
    const int forWidth = menuBar_->heightForWidth(width);
    return forWidth > 0 ? forWidth : menuBar_->sizeHint().height();
}

int frmIM::OpenImage(const QByteArray& path, const QString& displayName,
                     const ImageOpenOptions& options, const ViewerContext& context) {
    ImageMan1->SetFileName(path);
    // Path, options and context are stored only after a successful load, so a failed open leaves
    // those of the last picture. They have to be stored before FitImageWindow, which reads the
    // screen from `context_`.
    if (ImageMan1->Status() != image::ImageMan::kLoaded) {
        hide();
        return ImageMan1->Status();
    }
    imagePath_ = path;
    openOptions_ = options;
    context_ = context;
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
    // The zoom comes before FitImageWindow, which sizes the window by it.
    ImageMan1->SetZoom(100);
    Label2->setText(
        QStringLiteral("%1 x %2").arg(ImageMan1->PixelWidth()).arg(ImageMan1->PixelHeight()));
    FitImageWindow();

    setWindowTitle(QStringLiteral("Image - ") + displayName);
    ShowViewer(this, 25, context.effects);
    emit ImageOpened();
    return image::ImageMan::kLoaded;
}

void frmIM::FitImageWindow() {
    // The product is taken in 64 bits, so a large picture at a high zoom cannot overflow before
    // the division. At zoom 50 a 640 by 480 picture counts as 320 by 240, and a side of 1 pixel,
    // which would become 0, is raised to 1.
    const int zoom = ImageMan1->Zoom();
    const QSize picture(
        std::max(1, static_cast<int>(std::int64_t{ImageMan1->PixelWidth()} * zoom / 100)),
        std::max(1, static_cast<int>(std::int64_t{ImageMan1->PixelHeight()} * zoom / 100)));
    // The menus take the height they need at the picture's width (they may wrap).
    const int above = kStatusPanelHeight + MenuHeight(picture.width());
    const ImageWindowLayout layout = ImageWindowLayoutFor(picture, above, context_.screen);
    // On a visible window resize() delivers its event at once, and on a hidden one only before the
    // next show. The flag skips the first kind, and the direct call to PlaceControls lays the
    // controls out in both cases.
    layoutBusy_ = true;
    ImageMan1->SetScrollBars(layout.scrollBars);
    resize(layout.client);
    PlaceControls(layout.client);
    move(layout.topLeft);
    layoutBusy_ = false;
}

void frmIM::PlaceControls(QSize client) {
    const int menu = MenuHeight(client.width());
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, client.width(), menu);
    }
    MainPan->setGeometry(0, menu, client.width(), kStatusPanelHeight);
    // The coordinates need less room than the picture's size and colour type.
    const int split = client.width() * 2 / 5;
    // A client 500 wide splits at 200: Label1 is 192 wide from x = 4, Label2 296 wide from x =
    // 200. The lower limit of 0 keeps a very narrow window from giving negative widths.
    Label1->setGeometry(4, 2, std::max(0, split - 8), kStatusPanelHeight - 4);
    Label2->setGeometry(split, 2, std::max(0, client.width() - split - 4), kStatusPanelHeight - 4);
    ImageMan1->setGeometry(0, menu + kStatusPanelHeight, client.width(),
                           std::max(0, client.height() - menu - kStatusPanelHeight));
}

void frmIM::Unload() {
    ImageMan1->SetScaleMode(0);
    ViewerWindow::Unload();
}

void frmIM::resizeEvent(QResizeEvent* event) {
    ViewerWindow::resizeEvent(event);
    // A minimized window keeps its last layout.
    if (layoutBusy_ || isMinimized()) {
        return;
    }
    PlaceControls(size());
}

} // namespace kv::play
