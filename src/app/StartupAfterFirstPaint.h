#pragma once

#include <QString>
#include <functional>

namespace kv::app {

// Runs `work` once, right after the first paint of a widget of the top-level window named
// `windowName` has gone out: work a start does not need before its window is on the screen.
// Nothing runs if no such window is ever painted.
void RunAfterFirstPaint(const QString& windowName, std::function<void()> work);

// Processes events until a widget of the top-level window named `windowName` has been painted
// and the paint has gone out, or until `limitMs` have passed; true when it was painted. A start
// lets its window reach the screen this way before doing work the first sight does not need.
bool ProcessEventsUntilFirstPaint(const QString& windowName, int limitMs);

} // namespace kv::app
