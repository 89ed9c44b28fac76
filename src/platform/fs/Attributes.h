#pragma once

#include "platform/fs/FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::fs {

class FatAttributeAccess;

// DOS attribute bits as the file list and the properties dialog know them.
inline constexpr unsigned kAttrReadOnly = 0x01;
inline constexpr unsigned kAttrHidden = 0x02;
inline constexpr unsigned kAttrSystem = 0x04;
inline constexpr unsigned kAttrDirectory = 0x10;
inline constexpr unsigned kAttrArchive = 0x20;

// The extended attribute that keeps the bits the mode cannot express; file servers and the
// Windows compatibility layer read and write the same one.
inline constexpr const char* kDosAttribXattr = "user.DOSATTRIB";

// The attribute bits of a file or directory: read-only when its owner may not write it,
// hidden when its name starts with "." or the hidden bit is stored, system and archive as
// stored, directory for directories. Symbolic links are followed.
// On a FAT volume the bits are the directory entry's own, as `fat` reads them.
Result<unsigned> GetAttributes(const std::string& path);
Result<unsigned> GetAttributes(const std::string& path, const FatAttributeAccess& fat);

// Sets read-only, hidden, system and archive to `bits` (the directory bit is ignored).
// Read-only takes every write permission away; clearing it gives the owner write permission
// back. The other bits are stored; a file system that cannot store them is a file error,
// and so is clearing the hidden bit of a name that starts with ".". Nothing is changed when
// an error is returned.
// On a FAT volume the directory entry takes the four bits (its driver turns read-only into
// the mode itself).
FileError SetAttributes(const std::string& path, unsigned bits);
FileError SetAttributes(const std::string& path, unsigned bits, const FatAttributeAccess& fat);

// The stored attribute value of a DOSATTRIB extended attribute: either the hexadecimal text
// form ("0x20", with or without a closing NUL) or the versioned binary record that follows
// such a text. Nullopt when the value is neither.
std::optional<std::uint32_t> ParseDosAttrib(std::string_view value);

// The value to store for `attributes`: when `previous` is a binary record its attribute
// field is updated and everything else in it kept; otherwise the text form "0x%x" and a
// closing NUL.
std::string MakeDosAttrib(std::uint32_t attributes, std::string_view previous = {});

} // namespace kv::fs
