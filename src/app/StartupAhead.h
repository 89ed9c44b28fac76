#pragma once

#include <future>

namespace kv::app {

// Loads Qt's image format plugins on a thread of its own: the first picture a start reads would
// otherwise wait for all of them. The future is ready when they are loaded.
std::future<void> LoadImagePluginsAhead();

} // namespace kv::app
