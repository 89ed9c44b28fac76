#pragma once

#include "platform/desktop/Services.h"

#include <QColor>
#include <QRect>
#include <vector>

class QWidget;

namespace kv::platform {

// The rectangles of the opening effect: for i = 1 to steps, width × i ÷ steps by
// height × i ÷ steps (each rounded), centred in the window's rectangle.
std::vector<QRect> EffectRectangles(const QRect& window, int steps);

// Shows `window` after the opening effect: a frameless rectangle in the window's background
// colour grows from its centre, one paint a step. `modal` shows it with exec() when it is a
// dialog and returns the dialog's result; otherwise 0. With `effects` off the window is shown
// at once.
int ShowWithEffect(QWidget* window, int steps, bool modal, bool effects);

// The sizes used around window contents, and the pair of colours that mark the active list.
struct WindowMetrics {
    int captionHeight = 0;
    int menuHeight = 0;
    int frameWidth = 0;
    QColor highlight;
    QColor highlightText;
};

WindowMetrics ReadWindowMetrics(const ScreenMetrics& screen);

} // namespace kv::platform
