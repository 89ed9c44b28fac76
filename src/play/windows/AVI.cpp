#include "play/windows/AVI.h"

#include "platform/media/MciStrings.h"

namespace kv::play {

namespace {

QFrame* MakePanel(QWidget* parent, int index) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("PanCntl(%1)").arg(index));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

} // namespace

AVI::AVI(const PictureStrips& pictures, QWidget* parent)
    : ViewerWindow(ViewerKind::Video, parent, Qt::Window) {
    setObjectName(QStringLiteral("AVI"));
    AVIplyr = new media::MCIWND(this);
    AVIplyr->setObjectName(QStringLiteral("AVIplyr"));
    QTMovie1 = new media::QTMovie(this);
    QTMovie1->setObjectName(QStringLiteral("QTMovie1"));
    QTMovie1->hide();
    PanCntl[0] = MakePanel(this, 0);
    PanCntl[1] = MakePanel(this, 1);
    Strip = new TransportStrip(pictures.RC_CC, PanCntl[0], PanCntl[1]);
    Strip->move(4, 3);
    Label1 = new QLabel(QStringLiteral("Frm: 0"), PanCntl[1]);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmdInfo = new PictureButton(pictures.PicClip7, PanCntl[1]);
    CmdInfo->setObjectName(QStringLiteral("CmdInfo"));
    CmdInfo->SetCell(0, 1);
    CmdKV = new PictureButton(pictures.PicClip7, PanCntl[1]);
    CmdKV->setObjectName(QStringLiteral("CmdKV"));
    CmdKV->SetCell(3, 4);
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
    QWidget* player = kind == VideoElement::Video ? static_cast<QWidget*>(AVIplyr) : QTMovie1;
    player->setGeometry(layout.player);
    PanCntl[0]->setGeometry(0, element.height(), width, kSliderPanelHeight);
    PanCntl[1]->setGeometry(0, element.height() + kSliderPanelHeight, width, kButtonPanelHeight);
    Strip->Sld_MCI->setGeometry((width - layout.sliderWidth) / 2, 2, layout.sliderWidth,
                                kSliderPanelHeight - 4);
    const int buttonTop = (kButtonPanelHeight - CmdKV->height()) / 2;
    CmdKV->move(width - CmdKV->width() - 4, buttonTop);
    CmdInfo->move(CmdKV->x() - CmdInfo->width() - 2, buttonTop);
    const int labelLeft = Strip->x() + Strip->width() + 6;
    Label1->setGeometry(labelLeft, buttonTop, CmdInfo->x() - labelLeft - 2, CmdKV->height());
    // The caption and the frame are the window manager's: the client area is the player and
    // the two panels.
    setFixedSize(width, layout.window.height() - layout.frameAllowance);
    move(layout.window.topLeft());
}

bool AVI::OpenVideo(const QByteArray& path, QSize frameSize, const CaptionParts& caption,
                    const ViewerContext& context) {
    QTMovie1->hide();
    if (AVIplyr->FileName() != path || AVIplyr->DeviceID() == 0) {
        AVIplyr->SetCommand(QStringLiteral("Open"));
        AVIplyr->SetFileName(path);
        if (AVIplyr->Error() != media::mcierr::kNone) {
            hide();
            return false;
        }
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
