#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kv::common {

// The extension of the last name of `path` (after its last "."), upper-cased, for matching
// against the media types; empty when the name has none. Extensions are ASCII: any other byte
// in them leaves a text that matches no type.
QString ExtensionOf(QByteArrayView path);

// An absolute path without empty, "." and ".." pieces (".." of the root is the root), as
// the browser names folders; a relative path keeps its leading ".." pieces.
QByteArray CleanPath(const QByteArray& path);

// `dir` with exactly one closing "/" (a root stays "/").
QByteArray WithSlash(QByteArray dir);

// `dir` without its closing "/", a root as it stands.
QByteArray WithoutSlash(QByteArray dir);

// The directory part of `path`, ending in "/" (empty for a bare name).
QByteArray DirectoryOf(QByteArrayView path);

// The last name of `path`.
QByteArray FileNameOf(QByteArrayView path);

} // namespace kv::common
