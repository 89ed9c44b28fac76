#pragma once

#include <QString>
#include <functional>

namespace kv::app {

// Runs `work` once, right after the first paint of a widget of the top-level window named
// `windowName` has gone out: work a start does not need before its window is on the screen.
// Nothing runs if no such window is ever painted.
void RunAfterFirstPaint(const QString& windowName, std::function<void()> work);

} // namespace kv::app
