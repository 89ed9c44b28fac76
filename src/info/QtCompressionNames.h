#pragma once

#include <QString>

namespace kv::info {

// How a movie's video compression is shown: the name on the "Video Format: " line and the code
// text inside the brackets of the "Video: " line.
struct QtMovieCompression {
    QString name;
    QString codeText;
};

// `code` is the compression code's text as stored ("rle ", "cvid"); it is compared upper-cased
// with any trailing space kept. A code the table does not know is named by the compressor name
// of the movie's image description.
QtMovieCompression MovieCompressionName(const QString& code, const QString& compressorName);

// The same for a QuickTime picture: the name on the "Image Format: " line.
QString PictureCompressionName(const QString& code, const QString& compressorName);

// The colour text of a QuickTime picture of `depth` bits, with the upper-cased compression
// code after it; a depth the table does not know gives "Undetermined amount of Colors "
// without the code.
QString PictureColourText(int depth, const QString& upperCode);

} // namespace kv::info
