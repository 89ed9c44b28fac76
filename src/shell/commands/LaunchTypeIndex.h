#pragma once

#include <QByteArray>

namespace kv::shell {

class MediaTypeTable;

// The media-type row whose pattern names the file's extension (its long spellings count as
// the type's code), for the launcher; 0 ("(Default)") when no row but "*.*" takes it.
int LaunchTypeIndex(const MediaTypeTable& table, const QByteArray& path);

} // namespace kv::shell
