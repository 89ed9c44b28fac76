/*
 * Maps a key press in a viewer window to an action that depends on the kind of window, and packs
 * the modifiers into a bit mask. Both functions are pure: they keep no state, and the caller
 * carries out the action.
 */
#include "play/windows/ViewerKeys.h"

namespace kv::play {

int ShiftState(int key, Qt::KeyboardModifiers modifiers) {
    int state = 0;
    // The bits add up: Tab with Shift and Ctrl held gives 1 + 2 = 3.
    if (key == Qt::Key_Shift || (modifiers & Qt::ShiftModifier)) {
        state |= 1;
    }
    if (key == Qt::Key_Control || (modifiers & Qt::ControlModifier)) {
        state |= 2;
    }
    if (key == Qt::Key_Alt || (modifiers & Qt::AltModifier)) {
        state |= 4;
    }
    return state;
}

ViewerKeyAction ViewerKeyActionFor(ViewerKind window, int key, Qt::KeyboardModifiers modifiers) {
    // Qt reports Shift+Tab as Key_Backtab, so both codes count as Tab.
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape and Space are settled before the switch, so they act the same in every kind of
    // window.
    if (key == Qt::Key_Escape) {
        return ViewerKeyAction::Close;
    }
    if (key == Qt::Key_Space) {
        return ViewerKeyAction::PlayPause;
    }
    switch (window) {
    case ViewerKind::Video:
    case ViewerKind::Animation:
        // Tab without Ctrl falls through to Forward here, unlike in the image window.
        if (tab && (modifiers & Qt::ControlModifier)) {
            return ViewerKeyAction::ShowMainWindow;
        }
        if (enter) {
            return ViewerKeyAction::Launch;
        }
        break;
    case ViewerKind::Image:
        if (tab) {
            return ViewerKeyAction::ShowMainWindow;
        }
        if (enter) {
            return ViewerKeyAction::Launch;
        }
        break;
    case ViewerKind::FullScreen:
        if (tab) {
            return ViewerKeyAction::FullScreenTab;
        }
        if (enter) {
            return ViewerKeyAction::Beep;
        }
        // Pressing Ctrl or Alt alone is swallowed here; on the cover, Alt acts as Tab and Ctrl is
        // forwarded.
        if (key == Qt::Key_Control || key == Qt::Key_Alt) {
            return ViewerKeyAction::Ignore;
        }
        break;
    case ViewerKind::Cover:
        if (tab || key == Qt::Key_Alt) {
            return ViewerKeyAction::FullScreenTab;
        }
        if (enter) {
            return ViewerKeyAction::Beep;
        }
        break;
    }
    return ViewerKeyAction::Forward;
}

} // namespace kv::play
