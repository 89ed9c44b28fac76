#include "platform/modules/LazyLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kv::modules {

LazyLibrary::LazyLibrary(std::initializer_list<const char*> names, const char* buildDirectory)
    : buildDirectory_(buildDirectory) {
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
                // Bound lazily: while the loader opens two hundred libraries it holds the lock
                // that the user-interface thread needs for its first use of a library's
                // thread-local data, so the shorter the open, the shorter any wait there.
                handle_ = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL);
            }
        }
    });
    return handle_ ? ::dlsym(handle_, symbol) : nullptr;
}

bool LazyLibrary::Loaded() const {
    return handle_ != nullptr;
}

bool LazyLibrary::Installed() const {
    if (Loaded()) {
        return true;
    }
    std::vector<std::string> directories;
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        std::string rest = path;
        for (std::size_t colon; (colon = rest.find(':')) != std::string::npos;
             rest.erase(0, colon + 1)) {
            directories.push_back(rest.substr(0, colon));
        }
        directories.push_back(rest);
    }
    if (buildDirectory_) {
        directories.emplace_back(buildDirectory_);
    }
    for (const char* name : names_) {
        if (!name) {
            continue;
        }
        for (const std::string& directory : directories) {
            if (!directory.empty() && ::access((directory + "/" + name).c_str(), R_OK) == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace kv::modules
