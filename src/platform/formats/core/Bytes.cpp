/*
 * Decodes numbers from a byte span through a cursor whose failure flag, once set, stays set.
 * Cursor reads pass through Need before they touch a byte. The free functions work on a bare
 * pointer and check no bounds, so their callers must have enough bytes there.
 */
#include "platform/formats/core/Bytes.h"

namespace kv::formats {

bool Cursor::Need(std::size_t count) {
    // position_ never exceeds the span's size, so this subtraction cannot wrap, while position_ +
    // count could.
    if (!ok_ || count > bytes_.size() - position_) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint8_t Cursor::U8() {
    if (!Need(1)) {
        return 0;
    }
    return bytes_[position_++];
}

std::uint16_t Cursor::U16LE() {
    if (!Need(2)) {
        return 0;
    }
    const auto v = GetU16LE(bytes_.data() + position_);
    position_ += 2;
    return v;
}

std::uint32_t Cursor::U32LE() {
    if (!Need(4)) {
        return 0;
    }
    const auto v = GetU32LE(bytes_.data() + position_);
    position_ += 4;
    return v;
}

std::uint64_t Cursor::U64LE() {
    // Separate statements fix the order of the two reads; operands of a single expression would
    // have no set order.
    const std::uint64_t low = U32LE();
    const std::uint64_t high = U32LE();
    // If only the first half was there, the flag is now false and the partial value is dropped.
    return ok_ ? (high << 32 | low) : 0;
}

std::uint16_t Cursor::U16BE() {
    if (!Need(2)) {
        return 0;
    }
    const auto v = GetU16BE(bytes_.data() + position_);
    position_ += 2;
    return v;
}

std::uint32_t Cursor::U32BE() {
    if (!Need(4)) {
        return 0;
    }
    const auto v = GetU32BE(bytes_.data() + position_);
    position_ += 4;
    return v;
}

std::uint64_t Cursor::U64BE() {
    const std::uint64_t high = U32BE();
    const std::uint64_t low = U32BE();
    return ok_ ? (high << 32 | low) : 0;
}

void Cursor::Skip(std::size_t count) {
    if (Need(count)) {
        position_ += count;
    }
}

void Cursor::Seek(std::size_t position) {
    // Seeking exactly to the end is allowed, but seeking back does not revive a failed cursor.
    if (!ok_ || position > bytes_.size()) {
        ok_ = false;
        return;
    }
    position_ = position;
}

std::span<const std::uint8_t> Cursor::Take(std::size_t count) {
    if (!Need(count)) {
        return {};
    }
    auto piece = bytes_.subspan(position_, count);
    position_ += count;
    return piece;
}

std::uint16_t GetU16LE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t GetU32LE(const std::uint8_t* p) {
    // Widened before shifting, since a byte promoted to int and moved up 24 bits could reach the
    // sign bit. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t GetU16BE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t GetU32BE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

std::string FourCCChars(std::uint32_t code) {
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Code 0x46464952 yields bytes 52 49 46 46, which read "RIFF".
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (8 * i)) & 0xFF);
    }
    return text;
}

} // namespace kv::formats
