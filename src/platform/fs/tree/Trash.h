#pragma once

#include "platform/fs/FileError.h"

#include <ctime>
#include <string>
#include <string_view>

namespace kv::fs {

// Where the desktop's trash is for this user.
struct TrashPlaces {
    std::string homeTrash; // $XDG_DATA_HOME/Trash, else ~/.local/share/Trash
    unsigned uid = 0;
};

// The places of this process's user, from the environment.
TrashPlaces UserTrashPlaces();

// A path written into a .trashinfo file: every byte but the unreserved characters of a URI
// and "/" as "%XX", so names that are not UTF-8 keep their bytes.
std::string PercentEncodePath(std::string_view path);

// "2026-12-24T10:05:03" in local time.
std::string TrashDeletionDate(std::time_t when);

// Moves `path` (a file, link or folder; a link is moved, not followed) to the trash: the
// home trash when it lies on the home trash's device, else the trash at the top of its own
// volume ($topdir/.Trash/$uid when the administrator made a sticky .Trash there, otherwise
// $topdir/.Trash-$uid). The .trashinfo is written first under a free name, then the entry
// is renamed beside it without replacing anything; a failed rename takes the .trashinfo
// away again, so the file stays where it was.
FileError MoveToTrash(const std::string& path, const TrashPlaces& places,
                      std::time_t when = std::time(nullptr));

} // namespace kv::fs
