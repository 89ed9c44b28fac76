#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::formats {

// The extension in upper case (ASCII letters only) with the longer spellings of a media type
// given as the type's own code ("jpeg", "JFIF" -> "JPG"; "tiff" -> "TIF"; "qt" -> "MOV"); any
// other extension is returned in upper case. Accepts the extension with or without its dot,
// or a file name.
std::string CanonicalExtension(std::string_view extension);

// The other spellings of the type whose code is `code` ("JPG" -> JPEG, JPE, JFIF, JIF).
std::vector<std::string> ExtensionAliases(std::string_view code);

} // namespace kv::formats
