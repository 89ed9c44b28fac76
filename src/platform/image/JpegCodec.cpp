/*
 * Decodes three-component JPEG data held in memory into a 24-bit Pixmap, one row at a time through
 * libjpeg. A fatal libjpeg error runs OnError, which formats the message and jumps back to the
 * setjmp in DecodeColourJpeg, where cleanup happens. Input of another colour kind also gives an
 * empty result, but sets no error text.
 */
#include "platform/image/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>

namespace kv::image {

namespace {

struct ErrorManager {
    // Must stay the first member: libjpeg holds only a pointer to base, and OnError casts it back
    // to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

} // namespace

std::optional<Pixmap> DecodeColourJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    // Everything the error jump must leave valid lives on the heap or before the jump point.
    auto decoded = std::make_unique<std::optional<Pixmap>>();
    auto manager = std::make_unique<ErrorManager>();
    auto info = std::make_unique<jpeg_decompress_struct>();
    info->err = jpeg_std_error(&manager->base);
    manager->base.error_exit = OnError;
    manager->base.emit_message = OnMessage;
    // Set before jpeg_create_decompress, which can itself fail. make_unique zeroed the struct, so
    // jpeg_destroy_decompress then finds nothing to free.
    if (setjmp(manager->jump) != 0) {
        if (error) {
            *error = manager->message;
        }
        jpeg_destroy_decompress(info.get());
        return std::nullopt;
    }
    jpeg_create_decompress(info.get());
    jpeg_mem_src(info.get(), bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(info.get(), TRUE) != JPEG_HEADER_OK ||
        (info->jpeg_color_space != JCS_YCbCr && info->jpeg_color_space != JCS_RGB) ||
        info->num_components != 3) {
        jpeg_destroy_decompress(info.get());
        return std::nullopt;
    }
    // Must follow jpeg_read_header, which fills in defaults, and precede jpeg_start_decompress,
    // which fixes the output format.
    info->out_color_space = JCS_RGB;
    info->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(info.get());
    *decoded = Pixmap::Create(static_cast<int>(info->output_width),
                              static_cast<int>(info->output_height), 24);
    if (!*decoded || info->output_components != 3) {
        jpeg_destroy_decompress(info.get());
        return std::nullopt;
    }
    Pixmap& pixmap = **decoded;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixmap.MutableRow(static_cast<int>(info->output_scanline)).data();
        jpeg_read_scanlines(info.get(), &row, 1);
    }
    jpeg_finish_decompress(info.get());
    jpeg_destroy_decompress(info.get());
    return std::move(*decoded);
}

} // namespace kv::image
