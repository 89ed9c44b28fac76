// The program's side of the window module: found beside the program (lib/kestrelvista95 in a
// build tree, ../lib/kestrelvista95 when installed) and opened once.
#include "app/WindowModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace kv::app {

namespace {

const WindowEntryPoints* LoadModule(QString& error) {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::vector<std::filesystem::path> candidates;
    if (!program.empty()) {
        candidates.push_back(program.parent_path() / "lib/kestrelvista95" / kWindowModuleName);
        candidates.push_back(program.parent_path() / "../lib/kestrelvista95" / kWindowModuleName);
    }
    candidates.emplace_back(KV_WINDOW_MODULE_BUILT);
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate, ignored)) {
            continue;
        }
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error = QString::fromLocal8Bit(why ? why : candidate.c_str());
            continue;
        }
        using EntryPoints = const WindowEntryPoints* (*)();
        const auto entry = reinterpret_cast<EntryPoints>(::dlsym(module, kWindowEntryPointsSymbol));
        if (entry) {
            return entry();
        }
        error = QString::fromLocal8Bit(candidate.c_str()) + " has no entry points";
    }
    if (error.isEmpty()) {
        error = QString::fromLatin1(kWindowModuleName) + " not found";
    }
    return nullptr;
}

} // namespace

const WindowEntryPoints* WindowModule(QString* error) {
    static std::once_flag once;
    static const WindowEntryPoints* points = nullptr;
    static QString why;
    std::call_once(once, [] { points = LoadModule(why); });
    if (!points && error) {
        *error = why;
    }
    return points;
}

} // namespace kv::app
