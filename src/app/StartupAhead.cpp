#include "app/StartupAhead.h"

#include <QImageReader>
#include <dlfcn.h>

namespace kv::app {

std::future<void> LoadImagePluginsAhead() {
    // Asking what can be read loads every plugin, as the first read does.
    return std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
}

std::future<void> ReadFontConfigurationAhead() {
    // The library is Qt's, already mapped by the time the window program runs; without it
    // there is nothing to read ahead.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return {};
    }
    using InitFunction = int (*)();
    const auto init = reinterpret_cast<InitFunction>(::dlsym(library, "FcInit"));
    if (!init) {
        ::dlclose(library);
        return {};
    }
    // The configuration is the library's own, made once for the process; a second reader at
    // the same time makes its own and keeps the first.
    return std::async(std::launch::async, [library, init] {
        init();
        ::dlclose(library);
    });
}

} // namespace kv::app
