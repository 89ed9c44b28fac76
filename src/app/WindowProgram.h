#pragma once

#include "app/CommandLine.h"

namespace kv::app {

// The program with its window: Qt Widgets, the session, the main window and its event loop,
// until the window closes. Returns the process's exit status.
int RunWindowProgram(const CommandLine& line, char* programName);

} // namespace kv::app
