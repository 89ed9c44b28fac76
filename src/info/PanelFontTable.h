#pragma once

#include <QString>
#include <optional>

namespace kv::info {

// The width of `text` in pixels in the panel font, as Qt measures it off screen, from the table
// made from the font at build time; nullopt when the text has a character the table lacks.
std::optional<int> TabledTextWidthPixels(const QString& text);

} // namespace kv::info
