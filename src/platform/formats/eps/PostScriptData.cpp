/*
 * Encodes bytes as hexadecimal or base-85 text, broken into lines, for embedding in a PostScript
 * program. The two encoders are independent and keep no state.
 */
#include "platform/formats/eps/PostScriptData.h"

#include <array>

namespace kv::formats {

std::string EncodeHexLines(std::span<const std::uint8_t> bytes, std::size_t lineBytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (lineBytes == 0) {
        lineBytes = 32;
    }
    std::string out;
    out.reserve(bytes.size() * 2 + bytes.size() / lineBytes + 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
        // The second test ends a partly filled last line; a full last line still gets just one
        // newline. Empty input gives empty text.
        if ((i + 1) % lineBytes == 0 || i + 1 == bytes.size()) {
            out.push_back('\n');
        }
    }
    return out;
}

std::string EncodeAscii85Lines(std::span<const std::uint8_t> bytes, std::size_t lineChars) {
    // Two columns are the least that hold the end marker, or a space followed by '%'.
    if (lineChars < 2) {
        lineChars = 75;
    }
    std::string out;
    out.reserve(bytes.size() * 5 / 4 + bytes.size() / 60 + 8);
    std::size_t column = 0;
    auto put = [&](char c) {
        if (column == lineChars) {
            out.push_back('\n');
            column = 0;
        }
        // The decoder skips white space, so the added space takes a column but leaves the data
        // unchanged.
        if (column == 0 && c == '%') {
            out.push_back(' ');
            ++column;
        }
        out.push_back(c);
        ++column;
    };
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t value = std::uint32_t{bytes[i]} << 24 |
                                    std::uint32_t{bytes[i + 1]} << 16 |
                                    std::uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
        // The short form stands for four zero bytes, so a shorter last group of zeros is spelled
        // out: one zero byte becomes "!!".
        if (value == 0) {
            put('z');
            continue;
        }
        std::array<char, 5> digits{};
        std::uint32_t rest = value;
        // Digits come out lowest first and are stored from the back; the value 1 gives four '!'
        // and then '"'.
        for (int d = 4; d >= 0; --d) {
            digits[static_cast<std::size_t>(d)] = static_cast<char>('!' + rest % 85);
            rest /= 85;
        }
        for (char c : digits) {
            put(c);
        }
    }
    const std::size_t tail = bytes.size() - i;
    if (tail > 0) {
        // A short last group is padded with zeros and written as one more digit than bytes.
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = value << 8 | (k < tail ? bytes[i + k] : 0u);
        }
        std::array<char, 5> digits{};
        for (int d = 4; d >= 0; --d) {
            digits[static_cast<std::size_t>(d)] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        // One byte FF is padded to FF000000, whose first two digits are both 81, so "rr" is
        // written.
        for (std::size_t k = 0; k <= tail; ++k) {
            put(digits[k]);
        }
    }
    // The end marker never straddles a line break.
    if (column + 2 > lineChars) {
        out.push_back('\n');
        column = 0;
    }
    put('~');
    put('>');
    out.push_back('\n');
    return out;
}

} // namespace kv::formats
