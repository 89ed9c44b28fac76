/*
 * Opens a shared library at the first symbol lookup and keeps its handle for the later ones.
 */
#include "platform/media/LazyLibrary.h"

#include <dlfcn.h>

namespace kv::media {

LazyLibrary::LazyLibrary(std::initializer_list<const char*> names) {
    int at = 0;
    for (const char* name : names) {
        if (at < 3) {
            names_[at++] = name;
        }
    }
}

void* LazyLibrary::Symbol(const char* symbol) {
    std::call_once(opened_, [this] {
        for (const char* name : names_) {
            if (name && !handle_) {
                // The first name that opens wins; call_once means that a failed open is not tried
                // again.
                handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
            }
        }
    });
    return handle_ ? ::dlsym(handle_, symbol) : nullptr;
}

bool LazyLibrary::Loaded() const {
    return handle_ != nullptr;
}

} // namespace kv::media
