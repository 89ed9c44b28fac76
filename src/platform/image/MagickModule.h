#pragma once

#include "platform/image/MagickCodec.h"

namespace kv::image {

// GraphicsMagick and the forty libraries it brings (with their start-up work) are kept out of
// the program's start: the codec is built as a module of its own, opened by the first call
// of one of its functions (MagickLoader.cpp). This is what the module hands over.
struct MagickEntryPoints {
    decltype(&EnsureMagick) ensure;
    decltype(&MagickDecode) decode;
    decltype(&MagickEncode) encode;
};

// The module's one exported function: `const MagickEntryPoints* kv_magick_entry_points()`.
inline constexpr const char* kMagickEntryPointsSymbol = "kv_magick_entry_points";

// The module's file name, looked for in lib/kestrelvista95 beside the program (a build tree),
// in ../lib/kestrelvista95 (installed), then where the build put it.
inline constexpr const char* kMagickModuleName = "libkv_magick.so";

} // namespace kv::image
