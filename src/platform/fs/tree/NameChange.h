#pragma once

#include "platform/fs/FileError.h"

#include <functional>
#include <string>

namespace kv::fs {

// What a rename or a new folder came to: done, refused because the name is taken (nothing
// was replaced), or a file error.
struct NameChange {
    bool nameTaken = false;
    FileError error;

    bool ok() const { return !nameTaken && !error; }
};

// The system calls a rename goes through; tests give their own to play a file system that
// refuses the no-replace flag. Each returns 0 or -1 with errno set, as the system does.
struct NameCalls {
    std::function<int(const char* from, const char* to)> renameNoReplace;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* path)> unlink;
    std::function<int(const char* from, const char* to)> rename;
};

NameCalls SystemNameCalls();

// Renames `from` to `to` without ever replacing an existing `to`. Where the file system does
// not know the no-replace flag (EINVAL on network and user-space file systems) a file is
// renamed through a new hard link and the removal of the old name, and a directory (or a
// file where hard links are refused) after a check that the new name is free. A new name
// that differs only in case and names the same file (a case-blind volume) is a real rename.
NameChange RenameNoReplace(const std::string& from, const std::string& to,
                           const NameCalls& calls = SystemNameCalls());

// Creates the directory `path`; an existing name of any kind is "name taken".
NameChange MakeDirectory(const std::string& path);

} // namespace kv::fs
