#include "platform/modules/ProgramModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kv::modules {

void* ProgramModuleSymbol(const char* name, const char* builtPath, const char* symbol,
                          std::string& error) {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::vector<std::filesystem::path> candidates;
    if (!program.empty()) {
        candidates.push_back(program.parent_path() / "lib/kestrelvista95" / name);
        candidates.push_back(program.parent_path() / "../lib/kestrelvista95" / name);
    }
    candidates.emplace_back(builtPath);
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate, ignored)) {
            continue;
        }
        // Bound lazily, as the program itself is: the window module's thousands of calls into
        // Qt are looked up when first made, not all before the first window.
        void* module = ::dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error = why ? why : candidate.string();
            continue;
        }
        if (void* address = ::dlsym(module, symbol)) {
            return address;
        }
        error = candidate.string() + " has no entry points";
    }
    if (error.empty()) {
        error = std::string(name) + " not found";
    }
    return nullptr;
}

} // namespace kv::modules
