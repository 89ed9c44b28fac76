#include "play/windows/ViewerWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kv::play {

namespace {

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

ViewerWindow::ViewerWindow(ViewerKind kind, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), kind_(kind) {
    setFocusPolicy(Qt::StrongFocus);
}

void ViewerWindow::Unload() {
    unloading_ = true;
    hide();
    unloading_ = false;
}

void ViewerWindow::UserClose() {
    hide();
    emit CloseRequested();
}

bool ViewerWindow::event(QEvent* event) {
    // Tab is one of the window's keys, not a move between its controls; a disabled window
    // takes no key at all.
    if (event->type() == QEvent::KeyPress && isEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    switch (ViewerKeyActionFor(kind_, event->key(), event->modifiers())) {
    case ViewerKeyAction::Forward:
        if (forward_) {
            forward_(event->key(), event->modifiers(), this);
        }
        break;
    case ViewerKeyAction::Ignore:
        break;
    case ViewerKeyAction::Close:
        UserClose();
        break;
    case ViewerKeyAction::PlayPause:
        emit PlayPauseRequested();
        break;
    case ViewerKeyAction::ShowMainWindow:
        emit ShowMainWindowRequested();
        break;
    case ViewerKeyAction::Launch:
        emit LaunchRequested();
        break;
    case ViewerKeyAction::Beep:
        emit BeepRequested();
        break;
    case ViewerKeyAction::FullScreenTab:
        emit FullScreenTabRequested(ShiftState(event->key(), event->modifiers()));
        break;
    }
    event->accept();
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close button is the user leaving the window; the player's own
    // unloading never comes here.
    event->ignore();
    if (!unloading_ && isVisible()) {
        UserClose();
    }
}

void ViewerWindow::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(ButtonNumber(event->button()));
    QWidget::mousePressEvent(event);
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    // The press is the window's: taken here, it does not reach the window a second time.
    if (event->type() == QEvent::MouseButtonPress) {
        if (!isEnabled()) {
            return true;
        }
        emit MousePressed(ButtonNumber(static_cast<QMouseEvent*>(event)->button()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ViewerWindow::ForwardMouseOf(QWidget* control) {
    control->installEventFilter(this);
}

} // namespace kv::play
