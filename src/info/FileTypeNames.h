#pragma once

#include <QString>
#include <cstdint>

namespace kv::info {

// The name of the file type in a version resource's fixed record ("Application", "Dynamic
// Link Library", ...); an empty text for a type without a name.
QString FileTypeName(std::uint32_t fileType);

} // namespace kv::info
