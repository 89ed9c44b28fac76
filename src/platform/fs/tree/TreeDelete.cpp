/*
 * Deletes a folder tree from the bottom up through open folder handles, and judges beforehand
 * whether a folder may go at all. A stack of open folders leads from the start to the folder being
 * worked on: Descend lengthens it, and DeleteDirectoryTree empties the innermost folder, pops it,
 * removes it from its parent and descends again. Removals inside the tree are made relative to a
 * held handle, so renaming a folder above does not redirect them. Paths are carried along for
 * hooks, errors and results, not for the removals.
 */
#include "platform/fs/tree/TreeDelete.h"

#include "platform/fs/ErrorCodes.h"
#include "platform/fs/tree/TreePaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv::fs {

namespace {

// O_NOFOLLOW makes the open fail when the last name is a symbolic link, and O_DIRECTORY when it is
// no folder, so a name swapped after the listing is refused instead of entered.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Inode numbers are unique only within one device, so both numbers have to match.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Expects a path without closing slashes: "/a/b" gives "b", but "/a/b/" would give an empty name.
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The root already ends in its slash, so "/" and "etc" give "/etc" and not "//etc".
std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

struct Entry {
    std::string name;
    struct stat st {};
};

// Every entry of the open folder `fd` except "." and "..", not following links.
Result<std::vector<Entry>> EntriesOf(int fd) {
    Result<std::vector<Entry>> result;
    // A fresh handle has its own read position, so each listing starts at the first entry. It also
    // gives closedir something to close while `fd` stays open for the caller.
    const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) {
        result.error = FileErrorOf(errno);
        return result;
    }
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        // errno is read before close can change it; the handle still belongs to this function
        // because fdopendir failed.
        result.error = FileErrorOf(errno);
        ::close(own);
        return result;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        Entry item{name, {}};
        // A link to a folder is recorded as a link, so S_ISDIR is false for it and the delete
        // treats it like a file.
        if (::fstatat(fd, name.c_str(), &item.st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone since it was listed
        }
        result.value.push_back(std::move(item));
    }
    ::closedir(dir);
    return result;
}

// The last subdirectory of `fd` on device `device`, or empty.
std::string LastSubdirectory(const std::vector<Entry>& entries, dev_t device) {
    std::string last;
    for (const Entry& entry : entries) {
        // The comparison is by bytes, so "a9" beats "a10". Any real name is greater than the empty
        // start value, which is why an empty result means there is no subdirectory.
        if (S_ISDIR(entry.st.st_mode) && entry.st.st_dev == device && entry.name > last) {
            last = entry.name;
        }
    }
    return last;
}

// One open folder on the way from the start down.
struct Frame {
    // Owned by OpenFolders once the frame is pushed; until then the code that opened it has to
    // close it.
    int fd = -1;
    std::string name;
    std::string path;
    struct stat st {};
};

// Owns the handles of the stack, outermost folder first, and closes them on whichever path the
// function using it returns.
class OpenFolders {
public:
    ~OpenFolders() {
        for (Frame& frame : frames) {
            ::close(frame.fd);
        }
        if (parentFd >= 0) {
            ::close(parentFd);
        }
    }
    // Needs at least one frame, and leaves references to the innermost frame dangling.
    void Pop() {
        ::close(frames.back().fd);
        frames.pop_back();
    }
    std::vector<Frame> frames;
    // The folder that holds the start, needed to remove the start itself; it stays -1 when the
    // tree is merely searched.
    int parentFd = -1;
};

// Steps from the innermost open folder into its last subdirectory while there is one.
FileError Descend(OpenFolders& open, dev_t device) {
    for (;;) {
        // Fetched anew in each pass, because the push_back below may move the frames and end this
        // reference.
        Frame& top = open.frames.back();
        auto entries = EntriesOf(top.fd);
        if (!entries.ok()) {
            return entries.error;
        }
        const std::string next = LastSubdirectory(entries.value, device);
        if (next.empty()) {
            return {};
        }
        Frame frame;
        frame.name = next;
        frame.path = Join(top.path, next);
        frame.fd = ::openat(top.fd, next.c_str(), kOpenFolder);
        if (frame.fd < 0) {
            return FileErrorOf(errno, frame.path);
        }
        // The name may have changed hands between listing and opening, so the device is checked
        // again on the handle itself.
        if (::fstat(frame.fd, &frame.st) != 0 || frame.st.st_dev != device) {
            ::close(frame.fd);
            return FileError{kFileAccessError};
        }
        open.frames.push_back(std::move(frame));
    }
}

// Runs `step` (0 or an errno) until it succeeds or the caller gives up; the error given up on.
template <class Step>
FileError WithRetry(const TreeDeleteHooks& hooks, const std::string& path, Step step) {
    for (;;) {
        const int err = step();
        if (err == 0) {
            return {};
        }
        const FileError error =
            err == EINVAL ? FileError{kFileAccessError} : FileErrorOf(err, path);
        // Without a retry hook the first failure is final. With one there is no limit on the
        // tries: the hook has to return false to end them.
        if (!hooks.retry || !hooks.retry(error, path)) {
            return error;
        }
    }
}

// Stats every folder from `path` up to the root.
void AddWithAncestors(const std::string& path, std::vector<struct stat>& out) {
    if (path.empty()) {
        return;
    }
    struct stat st {};
    // The path as given is recorded first, so it still counts when realpath fails; the duplicate
    // entry does no harm in a search for a match.
    if (::stat(path.c_str(), &st) == 0) {
        out.push_back(st);
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        return;
    }
    // The climb uses the resolved path, since the parents in a link's spelling are not the parents
    // of the folder it leads to. From "/home/u" it records that folder, "/home" and "/".
    std::string up = resolved;
    for (;;) {
        if (::stat(up.c_str(), &st) == 0) {
            out.push_back(st);
        }
        if (up == "/") {
            break;
        }
        up = ParentOf(up);
    }
}

} // namespace

// An empty HOME counts as unset. The result is empty when neither source names a home.
std::string UserHomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

FileError RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        return errno == EINVAL ? FileError{kFileAccessError} : FileErrorOf(errno, path);
    }
    return {};
}

std::optional<TreeRefusal> TreeDeleteRefusal(const std::string& dir,
                                             const ProtectedFolders& folders) {
    // With a closing slash lstat would follow a link to its folder, and the link would pass as a
    // directory.
    const std::string path = WithoutClosingSlashes(dir);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return TreeRefusal::NotADirectory;
    }
    struct stat above {};
    // Asks the file system for the parent instead of cutting the text. At the top of a mounted
    // volume ".." lies on another device, and at the system root it is the folder itself.
    const std::string dotdot = path == "/" ? "/.." : path + "/..";
    if (path == "/" || ::stat(dotdot.c_str(), &above) != 0 || above.st_dev != st.st_dev ||
        above.st_ino == st.st_ino) {
        return TreeRefusal::Root;
    }
    std::vector<struct stat> home;
    AddWithAncestors(folders.userHome, home);
    // With the home at "/home/u", both "/home/u" and "/home" match, while "/home/u/old" does not.
    if (std::any_of(home.begin(), home.end(), [&](const auto& h) { return SameFile(h, st); })) {
        return TreeRefusal::UserHome;
    }
    std::vector<struct stat> program;
    AddWithAncestors(folders.programHome, program);
    if (std::any_of(program.begin(), program.end(),
                    [&](const auto& p) { return SameFile(p, st); })) {
        return TreeRefusal::ProgramHome;
    }
    return std::nullopt;
}

// An error on the way down is not reported: the result is the folder reached by then, or `dir`
// without its closing slashes when it cannot be opened.
std::string FindDeepestSubdirectory(const std::string& dir) {
    OpenFolders open;
    Frame start;
    start.path = WithoutClosingSlashes(dir);
    start.fd = ::open(start.path.c_str(), kOpenFolder);
    if (start.fd < 0) {
        return start.path;
    }
    ::fstat(start.fd, &start.st);
    const dev_t device = start.st.st_dev;
    open.frames.push_back(std::move(start));
    Descend(open, device);
    return open.frames.back().path;
}

TreeDeleteResult DeleteDirectoryTree(const std::string& startPath, const TreeDeleteHooks& hooks) {
    TreeDeleteResult result;
    OpenFolders open;
    const std::string path = WithoutClosingSlashes(startPath);
    result.reached = path;
    // Links are followed here, so the start may be reached through a linked parent; the start
    // itself is opened with kOpenFolder and may not be a link.
    open.parentFd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open.parentFd < 0) {
        result.error = FileErrorOf(errno, path);
        return result;
    }
    Frame start;
    start.name = NameOf(path);
    start.path = path;
    start.fd = ::openat(open.parentFd, start.name.c_str(), kOpenFolder);
    if (start.fd < 0 || ::fstat(start.fd, &start.st) != 0) {
        result.error = FileErrorOf(errno, path);
        if (start.fd >= 0) {
            ::close(start.fd);
        }
        return result;
    }
    const struct stat startStat = start.st;
    const dev_t device = startStat.st_dev;
    open.frames.push_back(std::move(start));

    // Each full pass removes one folder. For a/b/c the first removes c, and the next lists b
    // again, entering another subdirectory if there is one or else removing b.
    for (;;) {
        if (const FileError error = Descend(open, device)) {
            result.error = error;
            break;
        }
        Frame& leaf = open.frames.back();
        result.reached = leaf.path;
        if (hooks.beforeDirectory && hooks.beforeDirectory(leaf.path) == TreeStep::Stop) {
            result.stopped = true;
            break;
        }
        auto entries = EntriesOf(leaf.fd);
        if (!entries.ok()) {
            result.error = entries.error;
            break;
        }
        bool stop = false;
        for (const Entry& entry : entries.value) {
            if (S_ISDIR(entry.st.st_mode)) {
                continue; // another device's folder: left, and the folder removal says so
            }
            const std::string file = Join(leaf.path, entry.name);
            if (hooks.beforeFile && hooks.beforeFile(file) == TreeStep::Stop) {
                result.stopped = true;
                stop = true;
                break;
            }
            result.error = WithRetry(hooks, file, [&] {
                // An entry that is already gone is what the step wanted, so ENOENT counts as
                // success.
                if (::unlinkat(leaf.fd, entry.name.c_str(), 0) == 0 || errno == ENOENT) {
                    return 0;
                }
                return errno;
            });
            if (result.error) {
                stop = true;
                break;
            }
        }
        if (stop) {
            break;
        }
        // The folder goes from its parent, once the parent's entry is still this folder.
        const bool isStart = open.frames.size() == 1;
        const int parentFd = isStart ? open.parentFd : open.frames[open.frames.size() - 2].fd;
        // Pop destroys the frame behind `leaf`, so what the removal needs is copied first.
        const std::string name = leaf.name;
        const std::string leafPath = leaf.path;
        const struct stat leafStat = leaf.st;
        // Popping before the removal makes the parent the innermost frame, which the lines setting
        // `reached` below rely on.
        open.Pop();
        result.error = WithRetry(hooks, leafPath, [&] {
            // Compared inside the step, so a retry looks at the name afresh before removing it.
            struct stat now {};
            if (::fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
                return errno;
            }
            if (!SameFile(now, leafStat)) {
                return EBUSY; // the name was given to something else meanwhile
            }
            return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
        });
        if (result.error) {
            result.reached = isStart ? leafPath : open.frames.back().path;
            break;
        }
        // The stack is empty now, and another Descend would have no frame to start from.
        if (isStart) {
            result.finished = true;
            result.reached = ParentOf(path);
            break;
        }
        result.reached = open.frames.back().path;
    }
    return result;
}

} // namespace kv::fs
