/*
 * Builds the panel and the floating control window, each around its own transport strip, and works
 * out where they stand. The window acts on its keys through callbacks its owner sets, most of them
 * tested before use. Its closing by key or by button meets in `closeEvent`.
 */
#include "play/autoplay/frmAPC.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace kv::play {

AutoPLAYPan::AutoPLAYPan(const PictureClip& rcCC, QWidget* parent)
    : QFrame(parent), CmdCntrl(new TransportStrip(rcCC, nullptr, this)) {
    setObjectName(QStringLiteral("AutoPLAYPan"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->addWidget(CmdCntrl);
}

QRect AutoPLAYPanPlace(const QRect& label1, const QRect& driveSize, QSize panel) {
    // A panel taller than the label sticks out evenly: label top 100, height 20 and panel height
    // 26 give 97.
    const int top = label1.top() + (label1.height() - panel.height()) / 2;
    // `QRect::right()` is the last pixel inside, hence the 1: with right 209 and panel width 80,
    // left is 130 and the panel also ends at 209.
    return {driveSize.right() + 1 - panel.width(), top, panel.width(), panel.height()};
}

QRect ControlWindowPlace(QRect screen, int width, int captionHeight) {
    // With a caption of 20 the height is 39; on a screen 600 high from 0 the top is 600 - 117 =
    // 483.
    const int height = 19 + captionHeight;
    const int left = screen.left() + (screen.width() - width) / 2;
    const int top = screen.top() + screen.height() - 3 * height;
    return {left, top, width, height};
}

frmAPC::frmAPC(const PictureClip& rcCC, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      CmdCntrl(new TransportStrip(rcCC, nullptr, this)) {
    setObjectName(QStringLiteral("frmAPC"));
    setWindowTitle(QStringLiteral("AutoPLAY"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CmdCntrl, 0, Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
}

bool frmAPC::event(QEvent* event) {
    // Its own keys come to it, before any shortcut of the main window.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_Space || key == Qt::Key_Tab ||
            key == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // `keyPressEvent` then handles.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void frmAPC::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        close();
    } else if (key == Qt::Key_Escape) {
        // Closing first means `closed` is told before `endShow` runs.
        close();
        if (endShow) {
            endShow();
        }
    } else if (key == Qt::Key_Space) {
        // Without a running show Space does nothing, and it is not forwarded either.
        if (showRuns && showRuns() && command) {
            command(0);
        }
    } else if (key == Qt::Key_F1) {
        if (help) {
            help();
        }
    } else if (forwardKeys) {
        forwardKeys(key, event->modifiers());
    }
    event->accept();
}

void frmAPC::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (closed) {
        closed();
    }
}

} // namespace kv::play
