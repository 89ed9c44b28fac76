/*
 * Finds the file that an entry written under Windows rules means on a file system that
 * distinguishes case. FindBatchEntry tries the entry unchanged, then normalises its separators and
 * drive letter and hands the components to FindUnder, which walks down one folder at a time
 * through FindInFolder. The order of attempts matters, since the first hit is returned and the
 * looser matches come last.
 */
#include "platform/formats/kvb/EntryLookup.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace kv::formats::kvb {

namespace {

bool Exists(const std::string& path) {
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

char Folded(char c) {
    // Only ASCII letters are folded; the bytes of other characters must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Folded(x) == Folded(y);
           });
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        // Empty parts are skipped, so "/PICS//A.BMP" gives "PICS" and "A.BMP", and "/" gives no
        // parts at all.
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// `name` in `folder` as written, or the first (in byte order) that differs only in case.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
    const std::string joined = folder.ends_with('/') ? folder + name : folder + "/" + name;
    if (name == "." || name == ".." || Exists(joined)) {
        return joined;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        // readdir returns names in no fixed order, so the smallest match is kept to make the
        // result repeatable: "A.BMP" wins over "a.bmp".
        if (SameIgnoringCase(candidate, name) && (!best || candidate < *best)) {
            best = candidate;
        }
    }
    ::closedir(dir);
    if (!best) {
        return std::nullopt;
    }
    return folder.ends_with('/') ? folder + *best : folder + "/" + *best;
}

std::optional<std::string> FindUnder(std::string folder, const std::vector<std::string>& parts) {
    // Without this an entry such as "C:" would resolve to the starting folder itself.
    if (parts.empty()) {
        return std::nullopt;
    }
    for (const std::string& part : parts) {
        const auto found = FindInFolder(folder, part);
        if (!found) {
            return std::nullopt;
        }
        // The next part is looked for under the spelling found on disk, not the one in the entry.
        folder = *found;
    }
    return folder;
}

bool HasDriveLetter(const std::string& entry) {
    return entry.size() >= 2 && entry[1] == ':' &&
           ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'));
}

} // namespace

std::optional<std::string> FindBatchEntry(const std::string& entry,
                                          const std::string& batchFolder) {
    if (Exists(entry)) {
        return entry;
    }
    if (entry.empty()) {
        return std::nullopt;
    }
    std::string path = entry;
    std::replace(path.begin(), path.end(), '\\', '/');
    // "C:\PICS\A.BMP" is "/PICS/A.BMP" once the letter is cut off. The flag keeps that leading
    // slash from being taken for the root of this file system.
    const bool drive = HasDriveLetter(path);
    if (drive) {
        path.erase(0, 2);
    }
    const std::vector<std::string> parts = Components(path);
    if (!drive && path.starts_with('/')) {
        if (auto found = FindUnder("/", parts)) {
            return found;
        }
        // A rooted Windows entry ("\PICS\A.BMP") names a drive's root: it is looked for
        // beside the batch file too.
        if (entry.find('\\') == std::string::npos) {
            // An entry written with forward slashes alone is a plain absolute path, and the batch
            // folder is not tried for it.
            return std::nullopt;
        }
    }
    if (batchFolder.empty()) {
        return std::nullopt;
    }
    if (auto found = FindUnder(batchFolder, parts)) {
        return found;
    }
    // With a single part, the search by file name alone would repeat the one just made.
    if (parts.size() > 1) {
        return FindUnder(batchFolder, {parts.back()});
    }
    return std::nullopt;
}

std::string ResolveBatchEntry(const std::string& entry, const std::string& batchFolder) {
    return FindBatchEntry(entry, batchFolder).value_or(entry);
}

} // namespace kv::formats::kvb
