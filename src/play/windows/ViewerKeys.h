#pragma once

#include <Qt>

namespace kv::play {

// The viewer windows, for their key tables.
enum class ViewerKind { Video, Animation, FullScreen, Cover, Image };

// What a key does in a viewer window.
enum class ViewerKeyAction {
    Forward,        // to the main window's commands (`ForwardViewerKeys`)
    Ignore,         // consumed, nothing happens
    Close,          // the user leaves the window, and its element is closed
    PlayPause,      // Space: the play/pause action (a show's own command during a show)
    ShowMainWindow, // the main window comes to the front
    Launch,         // Enter: the current file is launched when the main window can launch it
    Beep,
    FullScreenTab, // the full-screen pair's Tab handling with the shift state
};

ViewerKeyAction ViewerKeyActionFor(ViewerKind window, int key, Qt::KeyboardModifiers modifiers);

// The shift state as the handlers number it: Shift 1, Ctrl 2, Alt 4. A modifier key counts
// itself, whether or not the event's modifiers include it.
int ShiftState(int key, Qt::KeyboardModifiers modifiers);

} // namespace kv::play
