#pragma once

#include <future>

namespace kv::app {

// Loads Qt's image format plugins on a thread of its own: the first picture a start reads would
// otherwise wait for all of them. The future is ready when they are loaded.
std::future<void> LoadImagePluginsAhead();

// Reads the system's font configuration on a thread of its own, where the font library allows
// it, so that the first text a start lays out does not wait for it. Goes before the application
// object, whose construction it runs beside.
std::future<void> ReadFontConfigurationAhead();

} // namespace kv::app
