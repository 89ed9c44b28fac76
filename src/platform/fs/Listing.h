#pragma once

#include "platform/fs/FileError.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::fs {

struct FileEntry {
    std::string name; // as stored on disk
    std::uint64_t size = 0;
    std::chrono::system_clock::time_point modified;
};

// The pieces of a pattern list such as "*.AVI;*.BMP" (blanks around pieces ignored).
std::vector<std::string> SplitPatternList(std::string_view patternList);

// A DOS file pattern: "*" any run of characters, "?" exactly one, everything else itself
// without regard to case. "*.*" matches every name; "NAME.*" also matches "NAME" without an
// extension, and "NAME." matches only names without one.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

// The file list's order: without regard to case, names that differ only in case by their
// exact bytes.
bool FileListLess(std::string_view a, std::string_view b);

// The regular files of `dir` (links to files count) whose names match one of the patterns
// (an empty list matches every name), in the file list's order. Hidden files (a name starting
// with "." or the stored hidden bit) and system files are left out unless asked for.
Result<std::vector<FileEntry>> ListFiles(const std::string& dir, std::string_view patternList,
                                         bool includeHidden, bool includeSystem);

// The subdirectories of `dir` (links to directories count), in the file list's order.
Result<std::vector<std::string>> ListSubdirectories(const std::string& dir, bool includeHidden);

} // namespace kv::fs
