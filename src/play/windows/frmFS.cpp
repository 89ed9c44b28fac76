/*
 * Shows one video, movie, animation, sound picture, icon or still image at a time in front of the
 * full-screen cover. Each open starts with PrepareFullScreen, which puts the controls of the last
 * one away, then works out a rectangle for the screen, gives its control that size at 0, 0 and
 * passes the rectangle to Present. Present brings up the cover first and this window over it.
 * Audio presents its picture first and opens the device last; the others load their file before
 * anything is presented, so a failed load returns early.
 */
#include "play/windows/frmFS.h"

#include "platform/media/MciStrings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace kv::play {

namespace {

QSize ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the rectangles are still computed, against 640 by 480.
    return screen ? screen->geometry().size() : QSize(640, 480);
}

bool OpenDevice(media::MCIWND* player, const QByteArray& path, const QString& timeFormat) {
    player->SetCommand(QStringLiteral("Open"));
    player->SetFileName(path);
    // Setting the file name after "Open" is what opens the file, so the error is read right here,
    // and the time format goes only to a device that took the file.
    if (player->Error() != media::mcierr::kNone) {
        return false;
    }
    player->SetCommand(QStringLiteral("set time format ") + timeFormat);
    return true;
}

} // namespace

// Both arguments are kept as references and must outlive the window. The cover is also the parent
// widget, so Qt deletes this window with it if it still exists then.
frmFS::frmFS(const PictureStrips& pictures, frmCover& cover)
    : ViewerWindow(ViewerKind::FullScreen, &cover, Qt::Dialog | Qt::FramelessWindowHint),
      pictures_(pictures), cover_(cover) {
    setObjectName(QStringLiteral("frmFS"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    AVIplyr = new media::MCIWND(this);
    AVIplyr->setObjectName(QStringLiteral("AVIplyr"));
    QTMovie1 = new media::QTMovie(this);
    QTMovie1->setObjectName(QStringLiteral("QTMovie1"));
    aaplay1 = new media::VBAnimation(this);
    aaplay1->setObjectName(QStringLiteral("aaplay1"));
    ImageMan1 = new image::ImageMan(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    ImageMan1->setFocusPolicy(Qt::NoFocus);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The image control is represented by its viewport, as that is the widget the mouse events of
    // a scrolling view arrive at.
    for (QWidget* control :
         {static_cast<QWidget*>(AVIplyr), static_cast<QWidget*>(QTMovie1),
          static_cast<QWidget*>(aaplay1), ImageMan1->viewport(), static_cast<QWidget*>(Picture1)}) {
        ForwardMouseOf(control);
    }
    PrepareFullScreen();
}

void frmFS::PrepareFullScreen() {
    Picture1->hide();
    Picture1->clear();
    ImageMan1->hide();
    // The three players are moved rather than hidden. A player 320 wide goes to x = -321, so its
    // right edge ends left of the window; the move uses the current width, whatever the last open
    // set.
    aaplay1->move(-aaplay1->width() - 1, 0);
    QTMovie1->move(-QTMovie1->width() - 1, 0);
    AVIplyr->move(-AVIplyr->width() - 8, 0);
}

void frmFS::Present(QRect rect, const FullScreenSettings& settings, bool effect) {
    // The geometry is set before the window is shown, so it appears at its final place and size.
    setGeometry(rect);
    // When the cover is already up this call returns at once, so opening one file after another
    // keeps the same backdrop.
    cover_.ShowCover(settings.coverPicture, settings.coverMode, settings.effects);
    ShowViewer(this, 30, effect && settings.effects);
    // RefreshCover raises the cover, so this window has to be raised after it; in the other order
    // the cover could end up in front.
    cover_.RefreshCover();
    raise();
}

bool frmFS::OpenVideo(const QByteArray& path, QSize frameSize, const FullScreenSettings& settings) {
    PrepareFullScreen();
    if (!OpenDevice(AVIplyr, path, QStringLiteral("frames"))) {
        return false;
    }
    const QRect rect = FullScreenVideoRect(frameSize, ScreenSize(), settings.videoFullScreenSize);
    AVIplyr->setGeometry(QRect(QPoint(0, 0), rect.size()));
    AVIplyr->show();
    Present(rect, settings, true);
    return true;
}

bool frmFS::OpenMovie(const QByteArray& path, bool panorama, const FullScreenSettings& settings) {
    PrepareFullScreen();
    // The movie begins at its own size. Only a choice other than 0 switches this off below, so
    // that the picture follows the rectangle given to the control.
    QTMovie1->SetOwnSize(true);
    // A movie that is already loaded is not set again; the open result tested next is then the one
    // from its earlier load.
    if (QTMovie1->FileName() != path) {
        QTMovie1->SetFileName(path);
    }
    if (QTMovie1->OpenResult() == media::kMovieOpenFailed) {
        return false;
    }
    const QSize natural = QTMovie1->NaturalSize();
    // A panorama is shown 1:1 whatever the video setting says.
    const int choice = panorama ? 0 : settings.videoFullScreenSize;
    if (choice != 0) {
        QTMovie1->SetOwnSize(false);
    }
    const QRect rect = FullScreenVideoRect(natural, ScreenSize(), choice);
    QTMovie1->setGeometry(QRect(QPoint(0, 0), rect.size()));
    QTMovie1->show();
    Present(rect, settings, true);
    return true;
}

bool frmFS::OpenAnimation(const QByteArray& path, const AnimationOptions& options,
                          const FullScreenSettings& settings) {
    PrepareFullScreen();
    aaplay1->SetPlay(false);
    aaplay1->SetFileName(path);
    // The control is judged by its file name: empty after pending events ran means the file was
    // not taken. One second try is made before the open gives up, and the options and frame size
    // are touched only once a name is there.
    QCoreApplication::processEvents();
    if (aaplay1->FileName().isEmpty()) {
        aaplay1->SetFileName(path);
        QCoreApplication::processEvents();
        if (aaplay1->FileName().isEmpty()) {
            return false;
        }
    }
    aaplay1->SetLoadIntoMemory(options.loadIntoMemory);
    aaplay1->SetColourCycling(options.colourCycling);
    aaplay1->SetUseAllColours(options.useAllColours);
    const QRect rect =
        FullScreenOwnSizeRect({aaplay1->FrameWidth(), aaplay1->FrameHeight()}, ScreenSize());
    aaplay1->setGeometry(QRect(QPoint(0, 0), rect.size()));
    aaplay1->show();
    Present(rect, settings, true);
    return true;
}

bool frmFS::OpenAudio(const QByteArray& path, SoundKind kind, const FullScreenSettings& settings) {
    PrepareFullScreen();
    // Picks the picture cell for the sound: Midi is 0, Wave 1 and the remaining kind, Rmi, 2. A
    // new kind would also land on 2 unless this line is extended.
    const int cell = kind == SoundKind::Midi ? 0 : (kind == SoundKind::Wave ? 1 : 2);
    Picture1->setPixmap(pictures_.PicClip2.Cell(cell));
    // The label's 80 by 60 must match the size passed to FullScreenOwnSizeRect below, since the
    // picture is meant to fill the window.
    Picture1->setGeometry(0, 0, 80, 60);
    Picture1->show();
    const QRect rect = FullScreenOwnSizeRect({80, 60}, ScreenSize());
    Present(rect, settings, true);
    // The device plays out of sight inside the window.
    AVIplyr->show();
    return OpenDevice(AVIplyr, path, QStringLiteral("milliseconds"));
}

bool frmFS::ShowIcon(const QByteArray& path, const FullScreenSettings& settings) {
    PrepareFullScreen();
    const QImage icon = ReadPictureFile(path);
    if (icon.isNull()) {
        return false;
    }
    Picture1->setPixmap(QPixmap::fromImage(icon));
    Picture1->setGeometry(QRect(QPoint(0, 0), icon.size()));
    Picture1->show();
    Present(FullScreenOwnSizeRect(icon.size(), ScreenSize()), settings, true);
    return true;
}

int frmFS::ShowImage(const QByteArray& path, bool drawnKind, int reduce, int increase,
                     const FullScreenSettings& settings) {
    PrepareFullScreen();
    ImageMan1->SetFileName(path);
    // The status doubles as the result, so a caller gets the control's own error number; nothing
    // has been presented at this point.
    if (ImageMan1->Status() != image::ImageMan::kLoaded) {
        return ImageMan1->Status();
    }
    // Drawn kinds get scale mode 1 and skip the colour choices. For the others, a choice of 0
    // means the control's setting is not touched.
    if (drawnKind) {
        ImageMan1->SetScaleMode(1);
    } else {
        if (reduce != 0) {
            ImageMan1->SetColourReduction(reduce);
        }
        if (increase != 0) {
            ImageMan1->SetColourIncrease(increase);
        }
        ImageMan1->SetScaleMode(0);
        ImageMan1->SetScrollPosition({0, 0});
    }
    ImageMan1->SetZoom(100);
    const FullScreenImagePlacement placement =
        FullScreenImageRect({ImageMan1->PixelWidth(), ImageMan1->PixelHeight()}, ScreenSize(),
                            settings.imageFullScreenSize);
    // For a drawn kind at 1:1 the scale mode 1 set above stays in force. In every other case the
    // mode that belongs to the computed rectangle replaces it.
    if (!drawnKind || settings.imageFullScreenSize != 0) {
        ImageMan1->SetScaleMode(placement.scaleMode);
    }
    ImageMan1->setGeometry(QRect(QPoint(0, 0), placement.rect.size()));
    ImageMan1->show();
    // A still image comes without the opening effect.
    Present(placement.rect, settings, false);
    return image::ImageMan::kLoaded;
}

void frmFS::UserClose() {
    // The cover is unloaded before this window closes; otherwise the black backdrop would be left
    // alone on the screen.
    if (cover_.isVisible()) {
        cover_.Unload();
    }
    ViewerWindow::UserClose();
}

} // namespace kv::play
