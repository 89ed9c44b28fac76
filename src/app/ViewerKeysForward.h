#pragma once

// The selection keys live with the main window's commands.
#include "shell/commands/SelectionKeys.h"

namespace kv::app {
using shell::IsSelectionKey;
using shell::MovedRow;
using shell::PageRows;
using shell::SelectRow;
} // namespace kv::app
