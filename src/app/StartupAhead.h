#pragma once

#include <future>

namespace kv::app {

// Loads Qt's image format plugins on a thread of its own: the first picture a start reads would
// otherwise wait for all of them. The future is ready when they are loaded.
std::future<void> LoadImagePluginsAhead();

// Connects to the desktop's session bus on a thread of its own. The first label of a start
// makes the accessibility bridge connect, and it waits for the bus; begun here, the wait runs
// beside the start's own work. The future is ready when the connection is made or refused.
std::future<void> ConnectSessionBusAhead();

} // namespace kv::app
