/*
 * Turns the raw bytes of a path into text for one line. DisplayPath walks the bytes, asks
 * Utf8SequenceAt for the next character and picks one of three ways to write it: a C escape, octal
 * bytes, or the character itself. Bytes that do not decode go out in octal one at a time.
 */
#include "common/DisplayName.h"

namespace kv::common {

namespace {

// The length of the valid UTF-8 sequence at `at` and the code point it holds; 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF included).
int Utf8SequenceAt(QByteArrayView bytes, qsizetype at, char32_t& codePoint) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // C0 and C1 are left out, since they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0u) != 0x80u) {
            return 0;
        }
        // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 = 0xE9.
        value = (value << 6) | (next & 0x3Fu);
    }
    // `smallest` catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return length;
}

// Characters that would change the direction of what follows them, or end the line.
bool ReordersOrBreaksLine(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C || c == 0x2028 || c == 0x2029;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Three digits in every case, so a digit that follows in the name cannot be read as part of the
// escape: 0xE9 gives \351.
void AppendOctal(QString& text, unsigned char byte) {
    text += QLatin1Char('\\');
    text += QLatin1Char(static_cast<char>('0' + ((byte >> 6) & 7)));
    text += QLatin1Char(static_cast<char>('0' + ((byte >> 3) & 7)));
    text += QLatin1Char(static_cast<char>('0' + (byte & 7)));
}

const char* CEscape(char32_t c) {
    switch (c) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

} // namespace

QString DisplayPath(QByteArrayView path) {
    QString text;
    text.reserve(path.size());
    qsizetype at = 0;
    while (at < path.size()) {
        char32_t c = 0;
        const int length = Utf8SequenceAt(path, at, c);
        if (length == 0) {
            AppendOctal(text, static_cast<unsigned char>(path[at]));
            // Moves on by one byte only, so a valid character right after the bad byte is still
            // decoded: E2 41 shows as \342A.
            ++at;
            continue;
        }
        // Must come before the control test, which would write a newline as \012 instead of \n.
        if (const char* escape = CEscape(c)) {
            text += QLatin1String(escape);
        } else if (IsControl(c) || ReordersOrBreaksLine(c)) {
            // Escapes the stored bytes, not the code point: U+202E is E2 80 AE and shows as
            // \342\200\256.
            for (int i = 0; i < length; ++i) {
                AppendOctal(text, static_cast<unsigned char>(path[at + i]));
            }
        } else {
            text += QString::fromUcs4(&c, 1);
        }
        at += length;
    }
    return text;
}

} // namespace kv::common
