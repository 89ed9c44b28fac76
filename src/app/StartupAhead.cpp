#include "app/StartupAhead.h"

#include <QDBusConnection>
#include <QImageReader>

namespace kv::app {

std::future<void> LoadImagePluginsAhead() {
    // Asking what can be read loads every plugin, as the first read does.
    return std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
}

std::future<void> ConnectSessionBusAhead() {
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

} // namespace kv::app
