/*
 * Creates the two panels with their controls, then positions them under a player. MakeViewerPanels
 * must run first, since placement uses the pointers it fills in; placement can be repeated
 * whenever the sizes change. The struct only refers to the widgets: their Qt parents own them and
 * delete them with the window.
 */
#include "play/windows/ViewerPanels.h"

namespace kv::play {

ViewerPanels MakeViewerPanels(const PictureStrips& pictures, QWidget* window) {
    ViewerPanels panels;
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QFrame(window);
        panel->setObjectName(QStringLiteral("PanCntl(%1)").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panels.PanCntl[static_cast<std::size_t>(i)] = panel;
    }
    // The slider goes on the first panel and the buttons on the second. Passing a slider parent
    // also ensures that Sld_MCI exists for PlaceViewerPanels.
    panels.Strip = new TransportStrip(pictures.RC_CC, panels.PanCntl[0], panels.PanCntl[1]);
    panels.Strip->move(4, 3);
    panels.Label1 = new QLabel(QStringLiteral("Frm: 0"), panels.PanCntl[1]);
    panels.Label1->setObjectName(QStringLiteral("Label1"));
    panels.CmdInfo = new PictureButton(pictures.PicClip7, panels.PanCntl[1]);
    panels.CmdInfo->setObjectName(QStringLiteral("CmdInfo"));
    panels.CmdInfo->SetCell(0, 1);
    panels.CmdKV = new PictureButton(pictures.PicClip7, panels.PanCntl[1]);
    panels.CmdKV->setObjectName(QStringLiteral("CmdKV"));
    panels.CmdKV->SetCell(3, 4);
    return panels;
}

void PlaceViewerPanels(const ViewerPanels& panels, int playerHeight, int width, int sliderWidth) {
    panels.PanCntl[0]->setGeometry(0, playerHeight, width, kSliderPanelHeight);
    panels.PanCntl[1]->setGeometry(0, playerHeight + kSliderPanelHeight, width, kButtonPanelHeight);
    if (sliderWidth > 0) {
        // Centred in the panel with 2 pixels above and below: width 265 and slider 251 give left
        // 7, height 20.
        panels.Strip->Sld_MCI->setGeometry((width - sliderWidth) / 2, 2, sliderWidth,
                                           kSliderPanelHeight - 4);
    }
    const int buttonTop = (kButtonPanelHeight - panels.CmdKV->height()) / 2;
    // The order matters: CmdKV is set against the right edge, CmdInfo against CmdKV, and the label
    // takes what is left between the strip and CmdInfo.
    panels.CmdKV->move(width - panels.CmdKV->width() - 4, buttonTop);
    panels.CmdInfo->move(panels.CmdKV->x() - panels.CmdInfo->width() - 2, buttonTop);
    const int labelLeft = panels.Strip->x() + panels.Strip->width() + 6;
    panels.Label1->setGeometry(labelLeft, buttonTop, panels.CmdInfo->x() - labelLeft - 2,
                               panels.CmdKV->height());
}

} // namespace kv::play
