/*
 * Moves a file or folder into a trash folder by a rename within its own volume, next to an info
 * record that holds its old path and the deletion time. MoveToTrash picks the home trash when that
 * lies on the same device, and otherwise finds the volume's top and asks VolumeTrash for a folder
 * there. It then writes the info record first and moves the entry second, removing the record
 * again if the move fails.
 */
#include "platform/fs/tree/Trash.h"

#include "platform/fs/ErrorCodes.h"
#include "platform/fs/tree/NameChange.h"
#include "platform/fs/tree/TreeDelete.h"
#include "platform/fs/tree/TreePaths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::fs {

namespace {

// Creates `dir` and the folders above it that are missing, private to the user.
bool MakeFolders(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    if (dir.empty() || dir == "/") {
        return false;
    }
    if (!MakeFolders(ParentOf(dir))) {
        return false;
    }
    // EEXIST counts as done, since another process may have made the folder after the stat above.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// A trash folder: its files/ and info/ exist or are made.
bool PrepareTrash(const std::string& trash) {
    return MakeFolders(trash + "/files") && MakeFolders(trash + "/info");
}

// The topmost folder of the volume that holds `path` (its mount point).
std::string TopDirectoryOf(const std::string& path) {
    std::string dir = ParentOf(path);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        return {};
    }
    for (;;) {
        if (dir == "/") {
            return dir;
        }
        const std::string up = ParentOf(dir);
        struct stat above {};
        // With a volume mounted at /media/usb, the climb from /media/usb/a stops at /media/usb, as
        // /media is on another device.
        if (::stat(up.c_str(), &above) != 0 || above.st_dev != st.st_dev) {
            return dir;
        }
        dir = up;
    }
}

// The trash of another volume and the path written for the entry (relative to the top).
bool VolumeTrash(const std::string& top, unsigned uid, std::string& trash) {
    const std::string base = top == "/" ? std::string() : top;
    const std::string shared = base + "/.Trash";
    struct stat st {};
    // The shared folder counts only as a real directory with the sticky bit, which keeps users
    // from removing each other's entries. If it or the user's folder in it does not qualify,
    // .Trash-1000 (for uid 1000) at the top is tried instead.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string own = shared + "/" + std::to_string(uid);
        if (::mkdir(own.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat ownStat {};
            if (::lstat(own.c_str(), &ownStat) == 0 && S_ISDIR(ownStat.st_mode) &&
                ownStat.st_uid == uid && PrepareTrash(own)) {
                trash = own;
                return true;
            }
        }
    }
    const std::string own = base + "/.Trash-" + std::to_string(uid);
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat ownStat {};
    // EEXIST above says only that the name is there, so its kind and owner are checked before use.
    if (::lstat(own.c_str(), &ownStat) != 0 || !S_ISDIR(ownStat.st_mode) || ownStat.st_uid != uid) {
        return false;
    }
    trash = own;
    return PrepareTrash(own);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TrashPlaces UserTrashPlaces() {
    TrashPlaces places;
    places.uid = ::getuid();
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        places.homeTrash = std::string(data) + "/Trash";
    } else {
        places.homeTrash = UserHomeFolder() + "/.local/share/Trash";
    }
    return places;
}

std::string PercentEncodePath(std::string_view path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside `kHex`. A
        // space (0x20) becomes %20, the byte 0xC3 becomes %C3.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                           byte == '.' || byte == '~' || byte == '/';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::string TrashDeletionDate(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

FileError MoveToTrash(const std::string& givenPath, const TrashPlaces& places, std::time_t when) {
    // With a closing slash lstat would follow a link, and `name` below would come out empty.
    const std::string path = WithoutClosingSlashes(givenPath);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return FileErrorOf(errno, path);
    }
    // The absolute path, its last name kept as it is (a link is not resolved).
    char parent[PATH_MAX];
    if (!::realpath(ParentOf(path).c_str(), parent)) {
        return FileErrorOf(errno, path);
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string absolute =
        std::string(parent) == "/" ? "/" + name : std::string(parent) + "/" + name;

    std::string trash;
    std::string written = absolute;
    struct stat home {};
    // Comparing devices matters because a rename cannot cross volumes. The trash is made first, as
    // its device can be read only once it exists.
    if (PrepareTrash(places.homeTrash) && ::stat(places.homeTrash.c_str(), &home) == 0 &&
        home.st_dev == st.st_dev) {
        trash = places.homeTrash;
    } else {
        const std::string top = TopDirectoryOf(absolute);
        if (top.empty() || !VolumeTrash(top, places.uid, trash)) {
            return FileError{kPermissionDenied};
        }
        // On another volume the path is written relative to its top: /media/usb/a/b.txt under
        // /media/usb gives a/b.txt. The top "/" is itself the slash, so only one character is cut
        // there.
        written = top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
    }

    const std::string info = "[Trash Info]\nPath=" + PercentEncodePath(written) +
                             "\nDeletionDate=" + TrashDeletionDate(when) + "\n";
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string infoPath = trash + "/info/" + entry + ".trashinfo";
        // O_EXCL makes the info file a reservation of the name: two moves at once cannot get the
        // same entry. Names run a.txt, a.txt.2, up to a.txt.9999.
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return FileErrorOf(errno, infoPath);
        }
        // The record is flushed before the entry moves, so an entry does not arrive in files/
        // ahead of the note of its old path.
        const bool wrote = WriteAll(fd, info) && ::fsync(fd) == 0;
        ::close(fd);
        if (!wrote) {
            const int err = errno;
            ::unlink(infoPath.c_str());
            return FileErrorOf(err ? err : EIO, infoPath);
        }
        const NameChange moved = RenameNoReplace(path, trash + "/files/" + entry);
        if (moved.nameTaken) {
            ::unlink(infoPath.c_str()); // a stray entry without its info: take the next name
            continue;
        }
        if (!moved.ok()) {
            ::unlink(infoPath.c_str());
            return moved.error;
        }
        return {};
    }
    return FileError{kFileAccessError};
}

} // namespace kv::fs
