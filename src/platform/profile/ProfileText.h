#pragma once

#include <string>
#include <string_view>

namespace kv::profile {

// Settings files are UTF-8; lines written by the old program are Windows-1252. Returns one
// line as UTF-8, converting from Windows-1252 when its bytes are not valid UTF-8. Each line is
// decoded on its own, so one such line does not change how the others read.
std::string DecodeProfileLine(std::string_view line);

bool IsValidUtf8(std::string_view bytes);

// ASCII-only case folding, as section and key names compare.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Removes blanks and TABs at both ends.
std::string_view TrimBlanks(std::string_view text);

} // namespace kv::profile
