#pragma once

#include <QString>
#include <cstdint>

namespace kv::info {

// The text of a compression code. Small values (up to seven digits, such as 0, 1 or 2) are
// plain numbers; any other is its four characters, lowest byte first as the file stores
// them, with zero bytes left out.
QString FourCCText(std::uint32_t code);

} // namespace kv::info
