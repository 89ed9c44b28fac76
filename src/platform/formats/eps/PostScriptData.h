#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kv::formats {

// Image data as PostScript text, in lines short enough for any comment-reading program.

// Upper-case hexadecimal, `lineBytes` bytes per line, each line ending in a newline.
std::string EncodeHexLines(std::span<const std::uint8_t> bytes, std::size_t lineBytes = 32);

// ASCII base-85 with "z" for zero groups and the closing "~>". No line starts with '%', so
// no data line can be taken for a structuring comment.
std::string EncodeAscii85Lines(std::span<const std::uint8_t> bytes, std::size_t lineChars = 75);

} // namespace kv::formats
