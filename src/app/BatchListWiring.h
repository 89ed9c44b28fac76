#pragma once

namespace kv::shell {
class FM1;
}
namespace kv::play {
class MainPlayer;
}
namespace kv::batch {
class BatchList;
}

namespace kv::app {

class Session;

// The batch page's controls and the batch list's commands on the main window; both live as
// long as the window. The list's Process goes nowhere until `hooks.process` is set.
batch::BatchList& WireBatchList(Session& session, shell::FM1& window, play::MainPlayer* player);

} // namespace kv::app
