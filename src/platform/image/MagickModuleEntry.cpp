// Built into the codec module only (not into kv_image): the functions the program calls.
#include "platform/image/MagickModule.h"

extern "C" __attribute__((visibility("default"))) const kv::image::MagickEntryPoints*
kv_magick_entry_points() {
    static const kv::image::MagickEntryPoints points{
        &kv::image::EnsureMagick, &kv::image::MagickDecode, &kv::image::MagickEncode};
    return &points;
}
