#pragma once

#include "platform/fs/FileError.h"

#include <functional>
#include <optional>
#include <string>

namespace kv::fs {

// Folders a tree delete never removes.
struct ProtectedFolders {
    std::string userHome;    // with every folder above it
    std::string programHome; // with every folder above it
};

// The user's home from the environment (HOME, else the password entry).
std::string UserHomeFolder();

enum class TreeRefusal {
    Root,         // the root of a volume (or of the system)
    UserHome,     // the home folder or a folder that holds it
    ProgramHome,  // the program home or a folder that holds it
    NotADirectory // a symbolic link or no folder at all
};

// Removes one entry that is not a folder; a symbolic link is removed, not followed.
FileError RemoveFile(const std::string& path);

// Why `dir` must not be deleted as a tree, or nullopt when it may. Folders are compared by
// device and inode, so another spelling of a protected folder is refused too.
std::optional<TreeRefusal> TreeDeleteRefusal(const std::string& dir,
                                             const ProtectedFolders& folders);

// From `dir`, steps into the last subdirectory (in byte order of the names) as long as there
// is one, and returns the folder reached; `dir` itself when it has none. Symbolic links are
// not entered, nor folders of another device.
std::string FindDeepestSubdirectory(const std::string& dir);

// What the tree delete asks its caller before each step.
enum class TreeStep { Go, Stop };

struct TreeDeleteHooks {
    // Before the files of `dir` are deleted (the deepest folder first). Stop ends the delete.
    std::function<TreeStep(const std::string& dir)> beforeDirectory;
    // Before one entry that is not a folder (a symbolic link is one of them) is removed.
    std::function<TreeStep(const std::string& path)> beforeFile;
    // A step failed: true tries it again, false ends the delete.
    std::function<bool(FileError error, const std::string& path)> retry;
};

struct TreeDeleteResult {
    bool finished = false; // the start folder is gone
    bool stopped = false;  // a hook said Stop
    FileError error;       // the step that failed and was not tried again
    std::string reached;   // the folder the delete ended in (the start's parent when finished)
};

// Deletes `start` with everything below it, the deepest folder first: each folder's entries
// (dot names included) are removed, then the folder, until the start itself is removed.
// Symbolic links are removed, never entered; a folder of another device (a mount point) is
// not entered, so its parent cannot be removed and the delete ends with the error; the walk
// never goes above `start`, which it knows by device and inode. Every step is made through
// folder handles opened without following links, so a folder swapped for a link while the
// delete runs is not followed either. The caller checks TreeDeleteRefusal first.
TreeDeleteResult DeleteDirectoryTree(const std::string& start, const TreeDeleteHooks& hooks);

} // namespace kv::fs
