#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kv::formats {

// Little- and big-endian numbers from a byte span; reading past the end sets `ok` false and
// yields 0, so a parser checks once at the end instead of before every field.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8();
    std::uint16_t U16LE();
    std::uint32_t U32LE();
    std::uint64_t U64LE();
    std::uint16_t U16BE();
    std::uint32_t U32BE();
    std::uint64_t U64BE();
    std::int16_t I16LE() { return static_cast<std::int16_t>(U16LE()); }
    std::int32_t I32LE() { return static_cast<std::int32_t>(U32LE()); }
    std::int16_t I16BE() { return static_cast<std::int16_t>(U16BE()); }
    std::int32_t I32BE() { return static_cast<std::int32_t>(U32BE()); }
    // A four-character code, kept in file order.
    std::uint32_t FourCC() { return U32LE(); }
    void Skip(std::size_t count);
    void Seek(std::size_t position);
    std::span<const std::uint8_t> Take(std::size_t count);

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

private:
    bool Need(std::size_t count);
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

std::uint16_t GetU16LE(const std::uint8_t* p);
std::uint32_t GetU32LE(const std::uint8_t* p);
std::uint16_t GetU16BE(const std::uint8_t* p);
std::uint32_t GetU32BE(const std::uint8_t* p);

// A code from its four characters in file order: MakeFourCC("RIFF").
constexpr std::uint32_t MakeFourCC(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

// The four characters of a code, lowest byte first (bytes kept as they are, NULs included).
std::string FourCCChars(std::uint32_t code);

} // namespace kv::formats
