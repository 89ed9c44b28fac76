// The image control's own look at file headers: the kind sniffing that picks the decoder and
// the header facts read before any decoder runs. Built from its source here because the rest
// of the image library needs Qt and GraphicsMagick.
#include "platform/image/ImageSniff.cpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // Unsigned, so adding up header sizes wraps instead of overflowing.
    volatile unsigned sink = 0;
    for (const char* extension : {"", "TGA", "PCT", "BMP"}) {
        sink = sink + static_cast<unsigned>(kv::image::SniffImage(bytes, extension));
    }
    using Reader = std::optional<kv::image::HeaderFacts> (*)(std::span<const std::uint8_t>);
    for (Reader read :
         {&kv::image::ReadBmpHeader, &kv::image::ReadPcxHeader, &kv::image::ReadTgaHeader,
          &kv::image::ReadGifHeader, &kv::image::ReadPngHeader, &kv::image::ReadJpegHeader,
          &kv::image::ReadIcoHeader, &kv::image::ReadWebpHeader, &kv::image::ReadGifFrameHeader,
          &kv::image::ReadPlaceableWmfHeader}) {
        if (auto facts = read(bytes)) {
            sink = sink + static_cast<unsigned>(facts->width) +
                   static_cast<unsigned>(facts->height) +
                   static_cast<unsigned>(facts->bitsPerPixel) + static_cast<unsigned>(facts->xDpi);
        }
    }
    if (auto offsets = kv::image::ReadDcxOffsets(bytes)) {
        sink = sink + static_cast<unsigned>(offsets->size());
    }
    return 0;
}
