#include "info/FourCC.h"

#include <cstdlib>

namespace kv::info {

QString FourCCText(std::uint32_t code) {
    const auto value = static_cast<std::int32_t>(code);
    // A number whose signed text (sign or its space included) fits eight characters.
    if (std::llabs(static_cast<long long>(value)) <= 9'999'999) {
        return QString::number(value);
    }
    QString text;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = static_cast<char16_t>((code >> shift) & 0xFFu);
        if (byte != 0) {
            text += QChar(byte);
        }
    }
    return text;
}

} // namespace kv::info
