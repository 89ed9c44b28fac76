/*
 * Reads and changes DOS attribute bits of files, taking them from the directory entry on a FAT
 * volume and elsewhere from the mode, the name and an extended attribute. Both directions start
 * with a stat and then ask the FAT access object whether it holds the path, which settles the
 * branch. Off FAT, ReadStored fetches the raw attribute and ParseDosAttrib decodes it. When
 * setting, MakeDosAttrib builds the new value from the old one, and the mode is changed last
 * because storing the value may need write permission.
 */
#include "platform/fs/Attributes.h"

#include "platform/fs/ErrorCodes.h"
#include "platform/fs/FatAttributes.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace kv::fs {

namespace {

constexpr unsigned kManagedBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr std::uint32_t kValidAttribFlag = 0x1; // "attrib field is valid" in records 3 to 5

// Builds the number from its highest byte down, so the bytes 20 00 read with size 2 give 0x0020.
// The caller must have checked that at + size lies within the value.
std::uint32_t ReadLe(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

void WriteLe(std::string& bytes, std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// The prefix is removed by hand because from_chars does not accept "0x" in base 16. The whole text
// must be digits that fit 32 bits; "0x20z" or nine significant digits give nullopt.
std::optional<std::uint32_t> ParseHexText(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// Where the pieces of a binary record sit: a NUL-ended hexadecimal text, a 16-bit version
// (2-aligned), the same number again as the record's kind, then the record (4-aligned).
struct RecordLayout {
    // Also the offset of the first NUL; 0 means the record has an empty text in front.
    std::size_t textLength = 0;
    std::uint16_t version = 0;
    std::size_t content = 0;     // offset of the record body
    std::size_t attribField = 0; // offset of the 32-bit attributes
    // Versions 1 and 2 are not checked for a valid flag, so this stays true for them.
    bool attribValid = true;
};

std::optional<RecordLayout> FindRecord(std::string_view value) {
    const auto nul = value.find('\0');
    if (nul == std::string_view::npos) {
        return std::nullopt;
    }
    RecordLayout r;
    r.textLength = nul;
    // The next even offset after the NUL: "0x20" has its NUL at 4, so the version is at 6; an
    // empty text puts it at 2.
    std::size_t pos = (nul + 2) & ~std::size_t{1};
    if (pos + 4 > value.size()) {
        return std::nullopt;
    }
    r.version = static_cast<std::uint16_t>(ReadLe(value, pos, 2));
    const auto kind = ReadLe(value, pos + 2, 2);
    // Requiring the number twice keeps stray bytes after a text from being taken for a record.
    if (r.version < 1 || r.version > 5 || kind != r.version) {
        return std::nullopt;
    }
    // Skips version and kind, then rounds up to 4: a version at 6 puts the body at 12, one at 2
    // puts it at 8.
    r.content = (pos + 4 + 3) & ~std::size_t{3};
    r.attribField = r.version == 1 ? r.content : r.content + 4;
    // This check also covers the flag read below, since from version 3 on the flags lie just
    // before the attributes.
    if (r.attribField + 4 > value.size()) {
        return std::nullopt;
    }
    if (r.version >= 3) {
        r.attribValid = (ReadLe(value, r.content, 4) & kValidAttribFlag) != 0;
    }
    return r;
}

std::string HexText(std::uint32_t v) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "0x%x", v);
    return std::string(text, static_cast<std::size_t>(n));
}

// Looks at the last component only, without trailing slashes: "/home/.cfg/" counts, "/.cfg/a" does
// not. "/" yields an empty name, and "." and ".." are excluded because their dots do not hide
// anything.
bool StartsWithDot(const std::string& path) {
    std::string_view p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.remove_suffix(1);
    }
    const auto slash = p.rfind('/');
    const auto name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

bool NoXattrSupport(int err) {
    return err == ENOTSUP || err == EOPNOTSUPP;
}

// The stored value, nullopt when nothing (or nothing readable) is stored.
struct Stored {
    std::optional<std::string> raw;
    // An errno worth reporting; a missing value or an unsupported attribute leaves it 0.
    int error = 0;
};

Stored ReadStored(const std::string& path) {
    std::vector<char> buffer(256);
    // The value can grow between asking for its size and reading it, so the read is retried a few
    // times with a larger buffer.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const auto n = ::getxattr(path.c_str(), kDosAttribXattr, buffer.data(), buffer.size());
        if (n >= 0) {
            return {std::string(buffer.data(), static_cast<std::size_t>(n)), 0};
        }
        if (errno == ERANGE) {
            const auto need = ::getxattr(path.c_str(), kDosAttribXattr, nullptr, 0);
            // Negative means the attribute went away in the meantime; the upper bound is the
            // largest value Linux allows.
            if (need < 0 || need > 65536) {
                return {std::nullopt, 0};
            }
            buffer.resize(static_cast<std::size_t>(need) + 1);
            continue;
        }
        if (errno == ENODATA || NoXattrSupport(errno) || errno == EACCES || errno == EPERM) {
            return {std::nullopt, 0}; // nothing stored that we may see
        }
        return {std::nullopt, errno};
    }
    return {std::nullopt, 0};
}

} // namespace

std::optional<std::uint32_t> ParseDosAttrib(std::string_view value) {
    const auto nul = value.find('\0');
    const auto text = ParseHexText(value.substr(0, nul));
    // A binary record takes precedence over the text before it. If its flags say the attribute
    // field is not valid, the text decides, and an unreadable text then counts as 0.
    if (const auto record = FindRecord(value)) {
        if (record->attribValid) {
            return ReadLe(value, record->attribField, 4);
        }
        return text.value_or(0);
    }
    if (nul != std::string_view::npos && value.find_first_not_of('\0', nul) != value.npos &&
        !text) {
        return std::nullopt;
    }
    return text;
}

std::string MakeDosAttrib(std::uint32_t attributes, std::string_view previous) {
    const auto record = FindRecord(previous);
    if (!record) {
        auto out = HexText(attributes);
        out.push_back('\0');
        return out;
    }
    // Keep the record; only its text (when it had one) and its attribute field change.
    std::string out = record->textLength == 0 ? std::string() : HexText(attributes);
    out.push_back('\0');
    // The new text can be longer or shorter than the old one ("0x2" against "0x20"), so the
    // alignment is worked out afresh here instead of reusing the old offsets. It must match what
    // FindRecord computes, or the result could not be read back.
    out.resize((out.size() + 1) & ~std::size_t{1}, '\0');
    const auto versionAt = out.size();
    out.resize(versionAt + 4, '\0');
    WriteLe(out, versionAt, record->version, 2);
    WriteLe(out, versionAt + 2, record->version, 2);
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
    const auto content = out.size();
    // Copies the body whole, so the fields around the attributes survive; the attribute field
    // keeps its distance from the start of the body.
    out.append(previous.substr(record->content));
    WriteLe(out, content + (record->attribField - record->content), attributes, 4);
    // Without the flag, a reader would ignore the attribute field just written.
    if (record->version >= 3) {
        WriteLe(out, content, ReadLe(out, content, 4) | kValidAttribFlag, 4);
    }
    return out;
}

Result<unsigned> GetAttributes(const std::string& path) {
    return GetAttributes(path, SystemFatAttributes());
}

Result<unsigned> GetAttributes(const std::string& path, const FatAttributeAccess& fat) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return {0, FileErrorOf(errno, path)};
    }
    // A FAT volume answers for itself, so neither the mode's write bit nor an extended attribute
    // is consulted there.
    if (fat.Holds(path)) {
        const auto entry = fat.Read(path);
        if (!entry.ok()) {
            return {0, entry.error};
        }
        const unsigned bits = BitsFromFatAttributes(entry.value, StartsWithDot(path));
        return {S_ISDIR(st.st_mode) ? bits | kAttrDirectory : bits, {}};
    }
    unsigned bits = 0;
    if ((st.st_mode & S_IWUSR) == 0) {
        bits |= kAttrReadOnly;
    }
    if (S_ISDIR(st.st_mode)) {
        bits |= kAttrDirectory;
    }
    if (StartsWithDot(path)) {
        bits |= kAttrHidden;
    }
    const auto stored = ReadStored(path);
    if (stored.error != 0) {
        // The bits known from mode and name are returned along with the error.
        return {bits, FileErrorOf(stored.error, path)};
    }
    if (stored.raw) {
        // A stored read-only or directory bit is masked out, because the mode decides those two.
        bits |=
            ParseDosAttrib(*stored.raw).value_or(0) & (kAttrHidden | kAttrSystem | kAttrArchive);
    }
    return {bits, {}};
}

FileError SetAttributes(const std::string& path, unsigned bits) {
    return SetAttributes(path, bits, SystemFatAttributes());
}

FileError SetAttributes(const std::string& path, unsigned bits, const FatAttributeAccess& fat) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return FileErrorOf(errno, path);
    }
    const bool dotName = StartsWithDot(path);
    // Refused before anything is written, on FAT volumes too.
    if (dotName && (bits & kAttrHidden) == 0) {
        return FileError{kFileAccessError}; // the name itself hides it
    }
    if (fat.Holds(path)) {
        const auto entry = fat.Read(path);
        if (!entry.ok()) {
            return entry.error;
        }
        // A dot-name is hidden by its name: its entry's hidden bit stays as it is.
        const unsigned asked = dotName ? (bits & ~kAttrHidden) | (entry.value & kAttrHidden) : bits;
        const std::uint32_t wanted = FatAttributesFromBits(asked, entry.value);
        // An entry that already has the wanted bits is not written at all.
        return wanted == entry.value ? FileError{} : fat.Write(path, wanted);
    }

    const auto stored = ReadStored(path);
    if (stored.error != 0) {
        return FileErrorOf(stored.error, path);
    }
    const std::uint32_t oldValue =
        stored.raw ? ParseDosAttrib(*stored.raw).value_or(0) : std::uint32_t{0};
    // Bits that only the stored value can carry; a dot-name is hidden without help.
    const unsigned mustStore = bits & (kAttrSystem | kAttrArchive | (dotName ? 0 : kAttrHidden));
    // Bits outside the four managed ones are carried over: an old 0x30 with hidden alone requested
    // becomes 0x10 | 0x02 = 0x12.
    std::uint32_t newValue = (oldValue & ~kManagedBits) | (bits & kManagedBits);
    if (S_ISDIR(st.st_mode)) {
        newValue |= kAttrDirectory;
    }
    // An existing value is rewritten when it changes or cannot be parsed. A new one is created
    // only for bits the mode and name cannot express, so making a plain file read-only adds no
    // extended attribute.
    const bool writeStored =
        stored.raw ? newValue != oldValue || !ParseDosAttrib(*stored.raw) : mustStore != 0;

    const mode_t oldMode = st.st_mode & 07777;
    // Taking write permission away affects everyone, giving it back only the owner: 0664 becomes
    // 0444, and clearing read-only then gives 0644.
    const mode_t newMode =
        (bits & kAttrReadOnly) ? oldMode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH} : oldMode | S_IWUSR;

    if (writeStored) {
        // Changing extended attributes needs write permission, so a read-only file is made
        // writable for the moment.
        const bool lifted = (oldMode & S_IWUSR) == 0;
        if (lifted && ::chmod(path.c_str(), oldMode | S_IWUSR) != 0) {
            return FileErrorOf(errno, path);
        }
        const auto value = MakeDosAttrib(newValue, stored.raw.value_or(std::string()));
        if (::setxattr(path.c_str(), kDosAttribXattr, value.data(), value.size(), 0) != 0) {
            // Saved first, since the chmod that restores the mode may overwrite errno.
            const int err = errno;
            if (lifted) {
                ::chmod(path.c_str(), oldMode);
            }
            return FileErrorOf(err, path);
        }
    }
    // Needed after a stored write even when the mode is meant to stay the same, because a
    // read-only file may still have the write bit lent to it above.
    if (newMode != oldMode || writeStored) {
        if (::chmod(path.c_str(), newMode) != 0) {
            return FileErrorOf(errno, path);
        }
    }
    return {};
}

} // namespace kv::fs
