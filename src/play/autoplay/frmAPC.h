#pragma once

#include "play/windows/PictureClip.h"
#include "play/windows/TransportStrip.h"

#include <QFrame>
#include <QWidget>
#include <functional>

namespace kv::play {

// The main window's AutoPLAY panel `AutoPLAYPan`: the show's transport strip `CmdCntrl`.
class AutoPLAYPan final : public QFrame {
    Q_OBJECT
public:
    explicit AutoPLAYPan(const PictureClip& rcCC, QWidget* parent = nullptr);
    TransportStrip* CmdCntrl;
};

// Where the panel stands in the main window's client area: at the right end of the row of the
// index label `Label1`, under the status lines, in both layouts.
QRect AutoPLAYPanPlace(const QRect& label1, const QRect& driveSize, QSize panel);

// Where the control window stands: `width` x (19 + caption) pixels, centred across the
// screen, its top three of its heights above the screen's bottom.
QRect ControlWindowPlace(QRect screen, int width, int captionHeight);

// The small AutoPLAY control window that floats over full screen: the same six buttons.
// Tab closes it, Esc ends the show (as in every viewer window), Space is play/pause while a
// show runs, F1 its help, and every other key goes to the main window.
class frmAPC final : public QWidget {
    Q_OBJECT
public:
    explicit frmAPC(const PictureClip& rcCC, QWidget* parent = nullptr);
    TransportStrip* CmdCntrl;

    std::function<bool()> showRuns;
    std::function<void(int action)> command;
    std::function<void()> endShow;
    std::function<void()> help;
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> forwardKeys;
    // Told when the window goes (Tab, Esc or its close button).
    std::function<void()> closed;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace kv::play
