#pragma once

#include <QByteArray>

namespace kv::platform {

// True when `path` is a regular file this user may execute and the system runs it as a
// program: an ELF executable or a script that names its interpreter ("#!"). A picture on a
// file system that marks every file executable is still a document.
bool IsProgramFile(const QByteArray& path);

// The first executable regular file called `name` in the folders of `searchPath` (a PATH
// value, ':'-separated; relative pieces, the empty one included, are skipped); empty when
// none.
QByteArray FindOnPath(const QByteArray& name, const QByteArray& searchPath);
// The same over this process's PATH.
QByteArray FindOnPath(const QByteArray& name);

} // namespace kv::platform
