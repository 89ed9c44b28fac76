#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kv::image {

// Decodes a colour JPEG (YCbCr or RGB) at full size straight into a 24-bit picture with
// libjpeg-turbo, without the detour through a 32-bit image. Nothing for other colour spaces
// (grey, CMYK) or a damaged file: the caller then takes the general path, which reports errors.
std::optional<Pixmap> DecodeColourJpeg(std::span<const std::uint8_t> bytes, std::string* error);

} // namespace kv::image
