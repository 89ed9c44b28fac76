/*
 * Turns a video stream's compression number into a display name and a short code text, trying the
 * special numbers first, then the table, and falling back to the code itself as the name.
 */
#include "info/CodecNames.h"

#include "info/FourCC.h"

namespace kv::info {

namespace {

struct CodecRow {
    const char16_t* code;
    const char16_t* name;
};

const CodecRow kCodecs[] = {
    {u"CRAM", u"Microsoft Video 1"},
    {u"MSVC", u"Microsoft Video 1"},
    {u"MRLE", u"Microsoft Run-Length Encoding"},
    {u"JPEG", u"Texas Instruments® JPEG format for images"},
    {u"CVID", u"SuperMac(TM) Cinepak Codec"},
    {u"YUV9", u"Intel® 411 YUV Video format"},
    {u"RT21", u"Intel® Indeo(TM) 2.1 Video format"},
    {u"IV31", u"Intel® Indeo(TM) 3.0 Video format"},
};

} // namespace

VideoCodec VideoCodecOf(std::uint32_t compression) {
    if (compression == 1 || compression == 2) {
        return {QStringLiteral("Run-Length Encoding"), QStringLiteral("RLE")};
    }
    const QString code = FourCCText(compression);
    if (compression == 0) {
        return {QStringLiteral("Uncompressed"), code};
    }
    // Rows are compared with an upper-case copy, so a new row must be written in capitals to
    // match. A code text of "cvid" finds "CVID" but is returned as "cvid".
    const QString upper = code.toUpper();
    for (const CodecRow& row : kCodecs) {
        if (upper == QStringView(row.code)) {
            return {QString::fromUtf16(row.name), code};
        }
    }
    return {code, code};
}

} // namespace kv::info
