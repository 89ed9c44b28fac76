#pragma once

#include "platform/media/VBAnimation.h"
#include "play/windows/ViewerPanels.h"
#include "play/windows/ViewerParts.h"
#include "play/windows/ViewerWindow.h"

namespace kv::play {

// The animation window: `aaplay1` over the same two panels as the video window. Its speed
// and loop sliders are the main window's (`SldSpeed`, `SldLoops`).
class AA final : public ViewerWindow {
    Q_OBJECT
public:
    explicit AA(const PictureStrips& pictures, QWidget* parent = nullptr);

    media::VBAnimation* aaplay1 = nullptr;
    std::array<QFrame*, 2> PanCntl{};
    TransportStrip* Strip = nullptr; // `CmdCntrl(0..5)` and `Sld_MCI`
    QLabel* Label1 = nullptr;
    PictureButton* CmdInfo = nullptr;
    PictureButton* CmdKV = nullptr;

    // Gives the control `path` (a second time when it is refused once), sets the playback
    // options, lays the window out around the frame size and shows it stopped: "Frm: " & the
    // current frame, the slider from 0 to the last frame (none for a single frame). False,
    // with nothing shown, when the control refuses the file twice.
    bool OpenAnimation(const QByteArray& path, const AnimationOptions& options,
                       const CaptionParts& caption, const ViewerContext& context);

    void SetCaption(const CaptionParts& caption);
    // "" while the animation plays, else "Frm: " & the current frame.
    void ShowFrameLabel();
    void SetInfoEnabled(bool enabled);
    // The return button: up (cell 3) and enabled, or greyed (cell 2) and disabled while a
    // replay runs.
    void SetReturnEnabled(bool enabled);

signals:
    void InfoRequested();
    void ReturnRequested();
};

} // namespace kv::play
