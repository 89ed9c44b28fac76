// The program's side of the codec module: the codec functions, each opening the module on
// first use and calling its own.
#include "platform/image/MagickModule.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace kv::image {

namespace {

const MagickEntryPoints* LoadModule(std::string& error) {
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::vector<std::filesystem::path> candidates;
    if (!program.empty()) {
        candidates.push_back(program.parent_path() / "lib/kestrelvista95" / kMagickModuleName);
        candidates.push_back(program.parent_path() / "../lib/kestrelvista95" / kMagickModuleName);
    }
    candidates.emplace_back(KV_MAGICK_MODULE_BUILT);
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate, ignored)) {
            continue;
        }
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error = why ? why : candidate.string();
            continue;
        }
        using EntryPoints = const MagickEntryPoints* (*)();
        const auto entry = reinterpret_cast<EntryPoints>(::dlsym(module, kMagickEntryPointsSymbol));
        if (entry) {
            return entry();
        }
        error = candidate.string() + " has no entry points";
    }
    if (error.empty()) {
        error = std::string(kMagickModuleName) + " not found";
    }
    return nullptr;
}

const MagickEntryPoints* Module(std::string* error = nullptr) {
    static std::once_flag once;
    static const MagickEntryPoints* points = nullptr;
    static std::string why;
    std::call_once(once, [] { points = LoadModule(why); });
    if (!points && error) {
        *error = why;
    }
    return points;
}

} // namespace

void EnsureMagick(const ImageLimits& limits) {
    if (const auto* module = Module()) {
        module->ensure(limits);
    }
}

ImageLoadResult MagickDecode(std::span<const std::uint8_t> bytes, const char* coder, int pageIndex,
                             const ImageLimits& limits, MagickPicture* picture) {
    std::string error;
    if (const auto* module = Module(&error)) {
        return module->decode(bytes, coder, pageIndex, limits, picture);
    }
    ImageLoadResult result;
    result.error = ImageError{ImageErrorCode::NotDecoded,
                              "ImageMan Cannot decode " + std::string(coder) + ": " + error};
    return result;
}

std::optional<std::vector<std::uint8_t>> MagickEncode(const Pixmap& pixmap, const char* coder,
                                                      int xDpi, int yDpi, std::string* error) {
    std::string why;
    if (const auto* module = Module(&why)) {
        return module->encode(pixmap, coder, xDpi, yDpi, error);
    }
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

} // namespace kv::image
