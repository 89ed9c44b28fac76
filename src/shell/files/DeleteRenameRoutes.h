#pragma once

#include <QByteArray>

namespace kv::app {
class Session;
}

namespace kv::shell {

class FM1;
struct CommandRoutes;

// The routes of Delete, Rename and Create Directory: each beeps while another file operation
// runs, holds the busy flag while it runs itself, and shows the browser afterwards.
void WireDeleteRenameCreate(FM1& window, app::Session& session, CommandRoutes& routes);

// The create-directory dialog over `parent` (the Create button of the Move and Copy target
// dialog); true when a folder was made there.
bool CreateDirectoryOver(FM1& window, app::Session& session, const QByteArray& parent);

} // namespace kv::shell
