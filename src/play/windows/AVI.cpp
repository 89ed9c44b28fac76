/*
 * Shows either an AVI video or a movie in one window, each in its own player control, with shared
 * panels below. Both open methods hide the other player, give their own the file, lay the window
 * out and show it stopped; on failure they hide the window and return false. The buttons only
 * raise signals, and playback itself is driven by the owner.
 */
#include "play/windows/AVI.h"

#include "platform/media/MciStrings.h"
#include "play/PositionText.h"

namespace kv::play {

AVI::AVI(const PictureStrips& pictures, QWidget* parent)
    : ViewerWindow(ViewerKind::Video, parent, Qt::Window) {
    setObjectName(QStringLiteral("AVI"));
    AVIplyr = new media::MCIWND(this);
    AVIplyr->setObjectName(QStringLiteral("AVIplyr"));
    QTMovie1 = new media::QTMovie(this);
    QTMovie1->setObjectName(QStringLiteral("QTMovie1"));
    // Both players take the same place in the window, so the movie control stays hidden until
    // OpenMovie shows it.
    QTMovie1->hide();
    const ViewerPanels panels = MakeViewerPanels(pictures, this);
    PanCntl = panels.PanCntl;
    Strip = panels.Strip;
    Label1 = panels.Label1;
    CmdInfo = panels.CmdInfo;
    CmdKV = panels.CmdKV;
    connect(CmdInfo, &QAbstractButton::clicked, this, &AVI::InfoRequested);
    connect(CmdKV, &QAbstractButton::clicked, this, &AVI::ReturnRequested);
}

void AVI::SetCaption(const CaptionParts& caption) {
    setWindowTitle(ViewerCaption(caption.displayName, caption.playState));
}

void AVI::SetInfoEnabled(bool enabled) {
    CmdInfo->SetCell(enabled ? 0 : 2, 1);
    CmdInfo->setEnabled(enabled);
}

void AVI::LayOut(QSize element, VideoElement kind, const ViewerContext& context) {
    const ViewerWindowLayout layout =
        VideoWindowLayout(element, kind, kSliderPanelHeight + kButtonPanelHeight, context.screen);
    const int width = layout.window.width();
    // The cast gives both branches a common type, as the two players are unrelated pointer types
    // to the conditional operator. Only the player in use is placed.
    QWidget* player = kind == VideoElement::Video ? static_cast<QWidget*>(AVIplyr) : QTMovie1;
    player->setGeometry(layout.player);
    PlaceViewerPanels({PanCntl, Strip, Label1, CmdInfo, CmdKV}, element.height(), width,
                      layout.sliderWidth);
    // The caption and the frame are the window manager's: the client area is the player and
    // the two panels.
    setFixedSize(width, layout.window.height() - layout.frameAllowance);
    move(layout.window.topLeft());
}

bool AVI::OpenVideo(const QByteArray& path, QSize frameSize, const CaptionParts& caption,
                    const ViewerContext& context) {
    QTMovie1->hide();
    // A device that already holds this file open is kept: it is neither opened again nor sent the
    // time format again. A new path or a device number of 0 leads to a fresh open.
    if (AVIplyr->FileName() != path || AVIplyr->DeviceID() == 0) {
        AVIplyr->SetCommand(QStringLiteral("Open"));
        AVIplyr->SetFileName(path);
        if (AVIplyr->Error() != media::mcierr::kNone) {
            hide();
            return false;
        }
        // Sent only once the open has succeeded. From here on lengths and positions are frame
        // numbers, which the owner's slider scale and its seek commands rely on.
        AVIplyr->SetCommand(QStringLiteral("set time format frames"));
    }
    AVIplyr->show();
    Strip->SetSliderShown(true);
    LayOut(frameSize, VideoElement::Video, context);
    SetCaption(caption);
    Label1->setText(QStringLiteral("Frm: 0"));
    CmdKV->SetCell(3, 4);
    CmdKV->setEnabled(true);
    ShowViewer(this, 20, context.effects);
    return true;
}

bool AVI::OpenMovie(const QByteArray& path, QSize movieSize, bool panorama,
                    const CaptionParts& caption, const ViewerContext& context) {
    AVIplyr->hide();
    // The owner may have loaded this file into the control already to learn its kind and size, so
    // the name is set only when it differs.
    if (QTMovie1->FileName() != path) {
        QTMovie1->SetFileName(path);
    }
    if (QTMovie1->OpenResult() == media::kMovieOpenFailed) {
        hide();
        return false;
    }
    QTMovie1->show();
    LayOut(movieSize, VideoElement::Movie, context);
    Strip->SetSliderShown(!panorama);
    if (panorama) {
        Strip->SetSliderValue(0);
    }
    SetCaption(caption);
    Label1->setText(panorama ? QStringLiteral("QuickTime VR") : QStringLiteral("Frm: 0"));
    CmdKV->SetCell(3, 4);
    CmdKV->setEnabled(true);
    ShowViewer(this, 20, context.effects);
    return true;
}

} // namespace kv::play
