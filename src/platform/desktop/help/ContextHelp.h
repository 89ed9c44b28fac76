#pragma once

#include "platform/desktop/Services.h"

class QAbstractButton;
class QWidget;

namespace kv::platform {

// F1 anywhere in `dialog` (its own controls included) shows the help topic `context`.
void InstallContextHelp(QWidget& dialog, platform::HelpEngine& help, int context);

// F1 in `dialog` and its Help `button` show the topic `context`; without a help engine the
// button is disabled.
void InstallDialogHelp(QWidget& dialog, QAbstractButton& button, platform::HelpEngine* help,
                       int context);

} // namespace kv::platform
