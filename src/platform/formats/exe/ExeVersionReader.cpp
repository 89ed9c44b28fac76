/*
 * Loads the version resource of a PE or NE file into a VersionBlock and answers queries on that
 * copy, so lookups need no file access. The block is a tree of length-prefixed nodes: ParseNode
 * turns a byte position into offsets, ForEachChild steps along siblings, and FindNode descends one
 * path part at a time. VerQueryValue builds on them, and the fixed record, translation and string
 * value helpers build on it. The block's wide flag, set at load time from the file format, selects
 * header size and text encoding throughout.
 */
#include "platform/formats/exe/ExeVersionReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/exe/ExeResources.h"

#include <algorithm>
#include <array>
#include <functional>

namespace kv::formats {
namespace {

// A version resource is one tree whose root length is 16 bits.
constexpr std::uint64_t kMaxVersionBlock = 65536;
constexpr std::size_t kMaxChildren = 4096;

// The lead byte carries the high bits and each later byte six more: 0x20AC takes the three-byte
// branch and becomes E2 82 AC. Surrogates are not checked here; Utf16LeToUtf8 replaces lone halves
// first.
void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Rounds up to a multiple of four: 30 becomes 32, and 32 stays. Padding is counted from the start
// of the block.
std::size_t Align4(std::size_t value) {
    return (value + 3) & ~static_cast<std::size_t>(3);
}

// Holds offsets into the block's bytes, so a Node is meaningful only with the vector it was parsed
// from. ParseNode keeps begin <= keyBegin <= valueBegin <= childrenBegin <= end.
struct Node {
    std::size_t keyBegin = 0; // the key as stored: 16-bit units (wide) or bytes
    std::size_t keyLength = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t valueBegin = 0;
    std::size_t valueSize = 0;
    std::size_t childrenBegin = 0;
    std::size_t stride = 0; // distance to the next sibling
    bool textType = false;
};

// Returns nothing when the header does not fit before limit or the stored length is shorter than a
// header. Wide example at pos 0: length 42, key CompanyName and a text value of 5 units put the
// key at 6, the end of its terminator at 30, the value at 32 to 42, and the next sibling at 44.
std::optional<Node> ParseNode(const std::vector<std::uint8_t>& bytes, std::size_t pos,
                              std::size_t limit, bool wide) {
    const std::size_t header = wide ? 6 : 4;
    if (pos > limit || limit - pos < header) {
        return std::nullopt;
    }
    const std::uint8_t* p = bytes.data();
    const std::size_t length = GetU16LE(p + pos);
    if (length < header) {
        return std::nullopt;
    }
    Node node;
    node.begin = pos;
    // For a child, limit is the parent's end, so an overlong child is cut there.
    node.end = std::min(pos + length, limit);
    // Uses the stored length, not the cut one; a step past the parent's end makes the next
    // ParseNode fail, which ends the walk.
    node.stride = Align4(length);
    const std::size_t valueLength = GetU16LE(p + pos + 2);
    node.textType = wide && GetU16LE(p + pos + 4) == 1;
    std::size_t at = pos + header;
    node.keyBegin = at;
    if (wide) {
        while (at + 2 <= node.end) {
            const bool last = GetU16LE(p + at) == 0;
            at += 2;
            if (last) {
                break;
            }
            ++node.keyLength;
        }
    } else {
        while (at < node.end && p[at] != 0) {
            ++at;
        }
        node.keyLength = at - node.keyBegin;
        at = std::min(at + 1, node.end);
    }
    node.valueBegin = std::min(Align4(at), node.end);
    // Text values give their length in 16-bit units, others in bytes.
    const std::size_t valueBytes = node.textType ? valueLength * 2 : valueLength;
    node.valueSize = std::min(valueBytes, node.end - node.valueBegin);
    node.childrenBegin = std::min(Align4(node.valueBegin + node.valueSize), node.end);
    return node;
}

// Visits children in stored order until visit returns false, a child fails to parse or the count
// runs out. ParseNode accepts no length below the header size, so the stride is at least 4 and pos
// moves forward each round.
void ForEachChild(const std::vector<std::uint8_t>& bytes, const Node& parent, bool wide,
                  const std::function<bool(const Node&)>& visit) {
    std::size_t pos = parent.childrenBegin;
    for (std::size_t i = 0; i < kMaxChildren; ++i) {
        const auto child = ParseNode(bytes, pos, parent.end, wide);
        if (!child || !visit(*child)) {
            return;
        }
        pos += child->stride;
    }
}

char32_t Lower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(static_cast<unsigned char>(x)) == Lower(static_cast<unsigned char>(y));
           });
}

// Compares a stored key with a path part without decoding it; keys are plain ASCII names, so
// any unit beyond ASCII simply does not match.
bool KeyIs(const std::vector<std::uint8_t>& bytes, const Node& node, bool wide,
           std::string_view part) {
    // Equal lengths also keep the loop inside the stored key.
    if (node.keyLength != part.size()) {
        return false;
    }
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char32_t stored =
            wide ? GetU16LE(bytes.data() + node.keyBegin + 2 * i) : bytes[node.keyBegin + i];
        if (stored >= 0x80 || Lower(stored) != Lower(static_cast<unsigned char>(part[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t stop = std::min(path.find('\\', start), path.size());
        if (stop > start) {
            parts.push_back(path.substr(start, stop - start));
        }
        start = stop + 1;
    }
    return parts;
}

// Stops at the first zero, since the stored size may take in the terminator and what follows it.
std::string DecodeText(const VersionBlock& block, const std::uint8_t* p, std::size_t size) {
    if (block.wide) {
        std::size_t units = 0;
        while (units * 2 + 1 < size && GetU16LE(p + units * 2) != 0) {
            ++units;
        }
        return Utf16LeToUtf8(p, units * 2);
    }
    const auto end = std::find(p, p + size, std::uint8_t{0});
    return Windows1252ToUtf8(p, static_cast<std::size_t>(end - p));
}

} // namespace

VersionResult GetFileVersionInfo(const ByteSource& source) {
    VersionResult result;
    std::string error;
    const auto layout = ReadExeLayout(source, &error);
    if (!layout) {
        result.error = error;
        return result;
    }
    const auto found = ListResources(source, *layout, kResourceVersion, 1);
    if (found.empty()) {
        result.error = "The file has no version resource";
        return result;
    }
    const std::uint64_t size = std::min(found.front().size, kMaxVersionBlock);
    auto bytes = source.ReadBlock(found.front().offset, size, kMaxVersionBlock);
    if (!bytes || bytes->size() < 4) {
        result.error = "The version resource is cut short";
        return result;
    }
    const std::size_t rootLength = GetU16LE(bytes->data());
    // Cuts off whatever follows the root node, such as padding. A length below 4 is left for
    // ParseNode to reject, and one beyond the data is clamped there.
    if (rootLength >= 4 && rootLength < bytes->size()) {
        bytes->resize(rootLength);
    }
    result.block = VersionBlock{std::move(*bytes), layout->format != ExeFormat::Ne};
    return result;
}

// Loads the whole block to measure it, so this is the trimmed size, and 0 also covers files that
// could not be read.
std::uint32_t GetFileVersionInfoSize(const ByteSource& source) {
    const auto result = GetFileVersionInfo(source);
    return result.block ? static_cast<std::uint32_t>(result.block->bytes.size()) : 0;
}

namespace {

// The node at the end of `parts` from the root, or nothing.
std::optional<Node> FindNode(const VersionBlock& block,
                             const std::vector<std::string_view>& parts) {
    const auto& bytes = block.bytes;
    auto node = ParseNode(bytes, 0, bytes.size(), block.wide);
    for (const auto part : parts) {
        if (!node) {
            break;
        }
        // Stays empty when no child matches, which ends the descent; among duplicate keys the
        // first wins.
        std::optional<Node> next;
        ForEachChild(bytes, *node, block.wide, [&](const Node& child) {
            if (KeyIs(bytes, child, block.wide, part)) {
                next = child;
                return false;
            }
            return true;
        });
        node = next;
    }
    return node;
}

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10) : -1;
}

} // namespace

std::optional<VersionValue> VerQueryValue(const VersionBlock& block, std::string_view subBlock) {
    const auto& bytes = block.bytes;
    const auto parts = SplitPath(subBlock);
    const auto node = FindNode(block, parts);
    // A value without bytes counts as missing, so callers cannot tell it from an absent key.
    if (!node || node->valueSize == 0) {
        return std::nullopt;
    }
    VersionValue value;
    const std::uint8_t* p = bytes.data() + node->valueBegin;
    value.bytes.assign(p, p + node->valueSize);
    // Narrow nodes have no type field and never set textType, so text is recognised there by
    // depth: StringFileInfo, table key, string name. The size test also guards parts.front().
    value.isText =
        node->textType || (parts.size() == 3 && SameKey(parts.front(), "StringFileInfo"));
    if (value.isText) {
        value.text = DecodeText(block, p, node->valueSize);
    }
    return value;
}

std::optional<FixedFileInfo> QueryFixedFileInfo(const VersionBlock& block) {
    const auto value = VerQueryValue(block, "\\");
    // 13 fields of 4 bytes make 52; a longer value is accepted and its tail ignored.
    if (!value || value->bytes.size() < 52) {
        return std::nullopt;
    }
    Cursor cursor(value->bytes);
    FixedFileInfo info;
    // The list follows the stored order, since each read advances the cursor; moving an entry
    // would shift values between fields.
    for (std::uint32_t* field :
         {&info.signature, &info.structVersion, &info.fileVersionMS, &info.fileVersionLS,
          &info.productVersionMS, &info.productVersionLS, &info.fileFlagsMask, &info.fileFlags,
          &info.fileOS, &info.fileType, &info.fileSubtype, &info.fileDateMS, &info.fileDateLS}) {
        *field = cursor.U32LE();
    }
    if (info.signature != kFixedFileInfoSignature) {
        return std::nullopt;
    }
    return info;
}

std::vector<Translation> QueryTranslations(const VersionBlock& block) {
    std::vector<Translation> pairs;
    const auto value = VerQueryValue(block, "\\VarFileInfo\\Translation");
    if (!value) {
        return pairs;
    }
    // A pair takes 4 bytes, language first; a shorter leftover is ignored.
    for (std::size_t i = 0; i + 4 <= value->bytes.size(); i += 4) {
        pairs.push_back({GetU16LE(value->bytes.data() + i), GetU16LE(value->bytes.data() + i + 2)});
    }
    return pairs;
}

std::vector<Translation> QueryStringTables(const VersionBlock& block) {
    std::vector<Translation> tables;
    const auto fileInfo = FindNode(block, {"StringFileInfo"});
    if (!fileInfo) {
        return tables;
    }
    const auto& bytes = block.bytes;
    ForEachChild(bytes, *fileInfo, block.wide, [&](const Node& table) {
        // Returning true skips this table and goes on with the next. The check also keeps the
        // eight reads below inside the key.
        if (table.keyLength != 8) {
            return true;
        }
        std::uint32_t both = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const char32_t stored = block.wide ? GetU16LE(bytes.data() + table.keyBegin + 2 * i)
                                               : bytes[table.keyBegin + i];
            const int digit = HexDigit(stored);
            if (digit < 0) {
                return true;
            }
            // Earlier digits move up by 4 bits, so the key 040904E4 ends as 0x040904E4 and splits
            // into language 0x0409 and code page 0x04E4 (1252).
            both = both << 4 | static_cast<std::uint32_t>(digit);
        }
        tables.push_back(
            {static_cast<std::uint16_t>(both >> 16), static_cast<std::uint16_t>(both & 0xFFFF)});
        return true;
    });
    return tables;
}

std::string TranslationKey(Translation translation) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t both =
        static_cast<std::uint32_t>(translation.language) << 16 | translation.codePage;
    std::string key(8, '0');
    // Fills from the right, lowest 4 bits first, so leading zeros are kept.
    for (int i = 0; i < 8; ++i) {
        key[static_cast<std::size_t>(7 - i)] = kDigits[(both >> (4 * i)) & 0xF];
    }
    return key;
}

std::optional<std::string> QueryStringValue(const VersionBlock& block, Translation translation,
                                            std::string_view name) {
    const std::string path =
        "\\StringFileInfo\\" + TranslationKey(translation) + "\\" + std::string(name);
    const auto value = VerQueryValue(block, path);
    if (!value) {
        return std::nullopt;
    }
    return value->text;
}

std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    out.reserve(count / 2);
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        char32_t c = GetU16LE(bytes + i);
        // A pair needs all four bytes; a high half at the very end drops to the replacement below.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < count) {
            const char32_t low = GetU16LE(bytes + i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // i is not advanced here, so the unit after the unpaired half is decoded on its
                // own.
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a half of a pair on its own
        }
        PutUtf8(out, c);
    }
    return out;
}

std::string Windows1252ToUtf8(const std::uint8_t* bytes, std::size_t count) {
    // 0x80-0x9F; the five unassigned bytes keep their own code points.
    static constexpr std::array<char16_t, 32> kHigh = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // Outside 0x80-0x9F the byte value is already the code point; 0x80 looks up index 0 and
        // becomes 0x20AC.
        PutUtf8(out, (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b);
    }
    return out;
}

} // namespace kv::formats
