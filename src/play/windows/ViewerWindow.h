#pragma once

#include "play/windows/ViewerKeys.h"

#include <QWidget>
#include <functional>

namespace kv::play {

// The main window's commands for the keys a viewer window does not keep.
using ForwardViewerKeys =
    std::function<void(int key, Qt::KeyboardModifiers modifiers, QWidget* window)>;

// What every viewer window shares: its key table, and a close by the user (Esc or the window
// manager's close) that hides it and asks for its element to be closed. Unload hides it
// without asking (the player closing the element itself).
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    ViewerWindow(ViewerKind kind, QWidget* parent, Qt::WindowFlags flags);

    ViewerKind Kind() const { return kind_; }
    void SetForwardViewerKeys(ForwardViewerKeys forward) { forward_ = std::move(forward); }
    // Hides the window without a close request.
    virtual void Unload();

signals:
    // The user left the window: its element is to be closed.
    void CloseRequested();
    void PlayPauseRequested();
    void ShowMainWindowRequested();
    void LaunchRequested();
    void BeepRequested();
    // Tab (and, on the backdrop, Alt) in the full-screen pair, with the shift state.
    void FullScreenTabRequested(int shiftState);
    // A mouse button went down on the window or a control in it: 1 left, 2 right.
    void MousePressed(int button);

protected:
    // The user's close: the window is hidden, then CloseRequested.
    virtual void UserClose();
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Mouse presses on `control` are presses on the window (the control does not see them).
    void ForwardMouseOf(QWidget* control);

private:
    ViewerKind kind_;
    ForwardViewerKeys forward_;
    bool unloading_ = false;
};

} // namespace kv::play
