#pragma once

namespace kv::app {

// For the start-up benchmark: when KV_FIRST_PAINT_FD names an open file descriptor, the
// monotonic time (nanoseconds) of the main window's first paint is written to it as one line,
// once the paint is on its way to the screen. Without the variable nothing is installed.
void ReportFirstPaintWhenAsked();

} // namespace kv::app
