/*
 * Shows an animation file in its own window, with the player above a slider panel and a button
 * panel. OpenAnimation gives the control the file, sizes the window around the frame size the
 * control then reports, and shows it stopped. The two buttons only raise signals; playing and
 * stepping are left to the owner, which calls back to refresh the caption and the frame label.
 */
#include "play/windows/AA.h"

#include "play/PositionText.h"

#include <QCoreApplication>

namespace kv::play {

AA::AA(const PictureStrips& pictures, QWidget* parent)
    : ViewerWindow(ViewerKind::Animation, parent, Qt::Window) {
    setObjectName(QStringLiteral("AA"));
    aaplay1 = new media::VBAnimation(this);
    aaplay1->setObjectName(QStringLiteral("aaplay1"));
    const ViewerPanels panels = MakeViewerPanels(pictures, this);
    PanCntl = panels.PanCntl;
    Strip = panels.Strip;
    Label1 = panels.Label1;
    CmdInfo = panels.CmdInfo;
    CmdKV = panels.CmdKV;
    connect(CmdInfo, &QAbstractButton::clicked, this, &AA::InfoRequested);
    connect(CmdKV, &QAbstractButton::clicked, this, &AA::ReturnRequested);
}

void AA::SetCaption(const CaptionParts& caption) {
    setWindowTitle(ViewerCaption(caption.displayName, caption.playState));
}

void AA::ShowFrameLabel() {
    // Playing means Play() without Pause(), so a paused animation shows its frame number just as a
    // stopped one does.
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
    // The control gets a turn of the event loop before its file name is read back; an empty name
    // counts as a refusal. Other pending handlers can run during this call.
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

    // The frame size and count are read only after the file has been accepted, since the whole
    // layout depends on them.
    const QSize element(aaplay1->FrameWidth(), aaplay1->FrameHeight());
    const int frames = aaplay1->FrameCount();
    const ViewerWindowLayout layout = AnimationWindowLayout(
        element, frames, kSliderPanelHeight + kButtonPanelHeight, context.screen);
    const int width = layout.window.width();
    aaplay1->setGeometry(layout.player);
    PlaceViewerPanels({PanCntl, Strip, Label1, CmdInfo, CmdKV}, element.height(), width,
                      layout.sliderWidth);
    if (layout.sliderWidth > 0) {
        // Frames count from 0, so 50 frames give a slider maximum of 49.
        Strip->SetSliderMaximum(frames - 1);
        Strip->SetSliderValue(0);
        Strip->SetSliderShown(true);
    } else {
        Strip->SetSliderShown(false);
    }
    // The fixed size is that of the client area, so the allowance for the window frame is taken
    // off the height.
    setFixedSize(width, layout.window.height() - layout.frameAllowance);
    move(layout.window.topLeft());

    SetCaption(caption);
    ShowFrameLabel();
    SetReturnEnabled(true);
    ShowViewer(this, 20, context.effects);
    return true;
}

} // namespace kv::play
