#pragma once

#include <QByteArrayView>
#include <QString>

namespace kv::common {

// A file name or path as bytes, made fit to show on one line. Valid UTF-8 is decoded; each byte
// that is not part of valid UTF-8 is written as a backslash and three octal digits ("\351").
// Control characters are escaped C-style ("\n", "\t", "\r", ...) or in octal ("\033"), and a
// backslash is doubled, so every shown name stands for exactly one stored name. Directional
// formatting characters (embeddings, overrides, isolates, the marks) and the line and paragraph
// separators are written as the octal of their UTF-8 bytes: they can neither reverse the text
// after them nor break the line. The name on disk is not touched.
QString DisplayPath(QByteArrayView path);

} // namespace kv::common
