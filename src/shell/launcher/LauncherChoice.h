#pragma once

#include <QByteArray>

namespace kv::settings {
class Store;
}

namespace kv::shell {

class MediaTypeTable;

// The row of the media-type table a file's extension belongs to, long spellings counting as
// their type (".jpeg" is the JPG row); 0, "(Default)", when no row but "*.*" takes it.
int MediaTypeIndexOf(const MediaTypeTable& table, const QByteArray& path);

// The program chosen in [LAUNCHER] of the settings file for type `typeIndex`: empty when the
// type's digit is 0 (a missing digit reads 0), when no program is stored for it ("0" or one
// character), and for "(Default)" and "*.*".
QByteArray ChosenProgram(const settings::Store& store, const MediaTypeTable& table, int typeIndex);

} // namespace kv::shell
