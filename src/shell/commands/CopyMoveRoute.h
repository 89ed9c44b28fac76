#pragma once

#include <QString>

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;

// The Move and Copy commands: the operation over the main window's selection, while no
// other file operation runs (then a beep).
void RunCopyOrMove(FM1& window, app::Session& session, const QString& op);

} // namespace kv::shell
