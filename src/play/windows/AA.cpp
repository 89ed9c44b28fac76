#include "play/windows/AA.h"

#include <QCoreApplication>

namespace kv::play {

AA::AA(const PictureStrips& pictures, QWidget* parent)
    : ViewerWindow(ViewerKind::Animation, parent, Qt::Window) {
    setObjectName(QStringLiteral("AA"));
    aaplay1 = new media::VBAnimation(this);
    aaplay1->setObjectName(QStringLiteral("aaplay1"));
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("PanCntl(%1)").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        PanCntl[static_cast<std::size_t>(i)] = panel;
    }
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
    connect(CmdInfo, &QAbstractButton::clicked, this, &AA::InfoRequested);
    connect(CmdKV, &QAbstractButton::clicked, this, &AA::ReturnRequested);
}

void AA::SetCaption(const CaptionParts& caption) {
    setWindowTitle(ViewerCaption(caption.displayName, caption.playState));
}

void AA::ShowFrameLabel() {
    Label1->setText(aaplay1->Play() && !aaplay1->Pause()
                        ? QString()
                        : QStringLiteral("Frm: %1").arg(aaplay1->CurrentFrame()));
}

void AA::SetInfoEnabled(bool enabled) {
    CmdInfo->SetCell(enabled ? 0 : 2, 1);
    CmdInfo->setEnabled(enabled);
}

void AA::SetReturnEnabled(bool enabled) {
    CmdKV->SetCell(enabled ? 3 : 2, 4);
    CmdKV->setEnabled(enabled);
}

bool AA::OpenAnimation(const QByteArray& path, const AnimationOptions& options,
                       const CaptionParts& caption, const ViewerContext& context) {
    aaplay1->SetPlay(false);
    aaplay1->SetFileName(path);
    QCoreApplication::processEvents();
    if (aaplay1->FileName().isEmpty()) {
        aaplay1->SetFileName(path);
        QCoreApplication::processEvents();
        if (aaplay1->FileName().isEmpty()) {
            hide();
            return false;
        }
    }
    aaplay1->SetLoadIntoMemory(options.loadIntoMemory);
    aaplay1->SetColourCycling(options.colourCycling);
    aaplay1->SetUseAllColours(options.useAllColours);

    const QSize element(aaplay1->FrameWidth(), aaplay1->FrameHeight());
    const int frames = aaplay1->FrameCount();
    const ViewerWindowLayout layout = AnimationWindowLayout(
        element, frames, kSliderPanelHeight + kButtonPanelHeight, context.screen);
    const int width = layout.window.width();
    aaplay1->setGeometry(layout.player);
    PanCntl[0]->setGeometry(0, element.height(), width, kSliderPanelHeight);
    PanCntl[1]->setGeometry(0, element.height() + kSliderPanelHeight, width, kButtonPanelHeight);
    if (layout.sliderWidth > 0) {
        Strip->Sld_MCI->setGeometry((width - layout.sliderWidth) / 2, 2, layout.sliderWidth,
                                    kSliderPanelHeight - 4);
        Strip->SetSliderMaximum(frames - 1);
        Strip->SetSliderValue(0);
        Strip->SetSliderShown(true);
    } else {
        Strip->SetSliderShown(false);
    }
    const int buttonTop = (kButtonPanelHeight - CmdKV->height()) / 2;
    CmdKV->move(width - CmdKV->width() - 4, buttonTop);
    CmdInfo->move(CmdKV->x() - CmdInfo->width() - 2, buttonTop);
    const int labelLeft = Strip->x() + Strip->width() + 6;
    Label1->setGeometry(labelLeft, buttonTop, CmdInfo->x() - labelLeft - 2, CmdKV->height());
    setFixedSize(width, layout.window.height() - layout.frameAllowance);
    move(layout.window.topLeft());

    SetCaption(caption);
    ShowFrameLabel();
    SetReturnEnabled(true);
    ShowViewer(this, 20, context.effects);
    return true;
}

} // namespace kv::play
