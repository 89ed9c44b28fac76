// The program's side of the codec module: the codec functions, each opening the module on
// first use and calling its own.
#include "platform/image/MagickModule.h"
#include "platform/modules/ProgramModule.h"

#include <mutex>
#include <string>
#include <vector>

namespace kv::image {

namespace {

// The module exports a function, not the table itself, so the symbol is cast to that function type
// and called. A null symbol is passed on as a null table.
const MagickEntryPoints* LoadModule(std::string& error) {
    using EntryPoints = const MagickEntryPoints* (*)();
    const auto entry = reinterpret_cast<EntryPoints>(modules::ProgramModuleSymbol(
        kMagickModuleName, KV_MAGICK_MODULE_BUILT, kMagickEntryPointsSymbol, error));
    return entry ? entry() : nullptr;
}

// The module is looked up once per process. A failure is kept as well: later calls do not retry
// but hand out the same stored reason. After call_once both statics are only read, so threads can
// share them.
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

// Shares its name and signature with the definition in MagickCodec.cpp, so one binary can link
// only one of the two. Without the module it does nothing; decoding and encoding report the reason
// themselves.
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
    // Reported as NotDecoded rather than Corrupt, since the bytes were never looked at; picture
    // stays untouched.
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
