#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::formats {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The fixed record at the root of a version resource (52 bytes).
struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};

struct Translation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

// The version resource of a file as stored: 16-bit text (PE) or 8-bit text (NE).
struct VersionBlock {
    std::vector<std::uint8_t> bytes;
    bool wide = true;
};

struct VersionResult {
    std::optional<VersionBlock> block;
    std::string error; // why there is no block
};

// One value found by VerQueryValue: the bytes as stored and, for text, the text as UTF-8.
struct VersionValue {
    std::vector<std::uint8_t> bytes;
    std::string text;
    bool isText = false;
};

// Size of the file's version resource; 0 when it has none.
std::uint32_t GetFileVersionInfoSize(const ByteSource& source);
// The file's version resource, found through the resource directory of a PE or NE file.
VersionResult GetFileVersionInfo(const ByteSource& source);

// Looks up a value by path: "\" is the fixed record, "\VarFileInfo\Translation" the list of
// language and code page pairs, "\StringFileInfo\040904E4\CompanyName" one string. Keys
// compare without regard to case.
std::optional<VersionValue> VerQueryValue(const VersionBlock& block, std::string_view subBlock);

// The fixed record, when it is there and carries its signature.
std::optional<FixedFileInfo> QueryFixedFileInfo(const VersionBlock& block);
// The translation pairs in stored order.
std::vector<Translation> QueryTranslations(const VersionBlock& block);
// The string tables under "\StringFileInfo" by their keys, in stored order (keys that are
// not eight hexadecimal digits are left out).
std::vector<Translation> QueryStringTables(const VersionBlock& block);
// "\StringFileInfo\<lang><cp>\<name>" as text, or nothing when it is missing.
std::optional<std::string> QueryStringValue(const VersionBlock& block, Translation translation,
                                            std::string_view name);
// Eight upper-case hexadecimal digits: language then code page ("040904E4").
std::string TranslationKey(Translation translation);

// Text decoding used for version strings.
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t count);
std::string Windows1252ToUtf8(const std::uint8_t* bytes, std::size_t count);

} // namespace kv::formats
