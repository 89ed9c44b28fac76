#pragma once

#include "shell/pictures/PictureButton.h"
#include "shell/pictures/PictureClip.h"

#include <QWidget>

namespace kv::shell {

// The view panel of the main window: `Image4` "View Screen On/Off", which decides whether a
// selected file is shown in its player, and `Image5` "Audio Controller". The panel only
// shows the state and reports the clicks; the window acts on them.
class ViewPanel final : public QWidget {
    Q_OBJECT
public:
    // Pictures from `PicClip3`: 0 screen on, 1 off, 2 greyed; 3 controller greyed, 4 pressed,
    // 5 up.
    explicit ViewPanel(const PictureClip& picClip3, QWidget* parent = nullptr);

    bool ViewScreenOn() const { return on_; }
    // Shows the state without reporting it (the start value, a show switching it off and on).
    void SetViewScreenOn(bool on);
    void SetViewScreenEnabled(bool enabled);
    void SetAudioControllerEnabled(bool enabled);

    PictureButton* Image4;
    PictureButton* Image5;

    QSize sizeHint() const override;

signals:
    // The user switched the view screen.
    void toggled(bool on);
    void audioControllerRequested();

private:
    void ShowCells();

    bool on_ = true;
};

} // namespace kv::shell
