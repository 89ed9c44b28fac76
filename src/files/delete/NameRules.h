#pragma once

#include <QByteArray>

namespace kv::files {

// A name typed for a rename or a new folder, as the user means it: one leading "/" is
// dropped (it stood for the folder the name goes in).
QByteArray TypedName(QByteArray typed);

// A name no file can take: it holds "/", NUL, CR or LF, is "." or "..", or is longer than
// 255 bytes. Anything else is a Linux name, blanks and semicolons included.
bool IsIllegalName(const QByteArray& name);

// The new name of a rename of `from` to `to`. Both split at their first "." into a base and
// an extension (a name without one is all base). Each part of `to` that is "*" alone takes
// the same part of `from`; one that holds a "*" takes the text before the "*" followed by as
// many closing characters of the same part of `from` as that part is longer than the text
// (none when it is not longer); any other part stands as typed. An empty extension gives no
// closing dot. Characters are UTF-8 sequences, and single bytes where the name is not UTF-8.
QByteArray RenamedName(const QByteArray& from, const QByteArray& to);

} // namespace kv::files
