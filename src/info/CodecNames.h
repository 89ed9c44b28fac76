#pragma once

#include <QString>
#include <cstdint>

namespace kv::info {

// How a video stream's compression is shown: the name on the format line and the code text
// in brackets on the size line.
struct VideoCodec {
    QString name;
    QString codeText;
};

// Codes 1 and 2 (the run-length bitmaps) read "Run-Length Encoding" with "RLE"; code 0 is
// "Uncompressed"; the known codecs are looked up whatever the letter case of the code, and
// any other code is named by its own four characters. The code text keeps the stored case.
VideoCodec VideoCodecOf(std::uint32_t compression);

} // namespace kv::info
