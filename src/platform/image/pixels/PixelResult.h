#pragma once

#include "platform/image/pixels/Pixmap.h"

#include <utility>
#include <variant>

namespace kv::image {

enum class PixelError {
    // A choice number outside its menu (dither 0-3, reduction 0-4, increase 0-3, angle).
    UnknownChoice,
    // The picture already has at least as many colours as the increase asks for.
    NotAnIncrease,
    // A palette with no entries or more than 256.
    BadPalette,
    // A region that holds no pixel of the picture.
    EmptyRegion,
};

// A new picture, or the reason none was made.
class PixmapResult {
public:
    PixmapResult(Pixmap pixmap) : value_(std::move(pixmap)) {}
    PixmapResult(PixelError error) : value_(error) {}

    bool Ok() const { return std::holds_alternative<Pixmap>(value_); }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    const Pixmap& Value() const& { return std::get<Pixmap>(value_); }
    Pixmap&& Value() && { return std::get<Pixmap>(std::move(value_)); }
    // Only when not Ok().
    PixelError Error() const { return std::get<PixelError>(value_); }

private:
    std::variant<Pixmap, PixelError> value_;
};

} // namespace kv::image
