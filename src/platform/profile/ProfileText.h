#pragma once

#include <string>
#include <string_view>

namespace kv::profile {

// Settings files are UTF-8; one written by the old program is Windows-1252. Returns the text
// as UTF-8, converting from Windows-1252 when the bytes are not valid UTF-8.
std::string DecodeProfileBytes(std::string_view bytes);

bool IsValidUtf8(std::string_view bytes);

// ASCII-only case folding, as section and key names compare.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Removes blanks and TABs at both ends.
std::string_view TrimBlanks(std::string_view text);

} // namespace kv::profile
