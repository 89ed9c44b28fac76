#pragma once

#include "platform/desktop/Services.h"

class QWidget;

namespace kv::platform {

// F1 anywhere in `dialog` (its own controls included) shows the help topic `context`.
void InstallContextHelp(QWidget& dialog, platform::HelpEngine& help, int context);

} // namespace kv::platform
