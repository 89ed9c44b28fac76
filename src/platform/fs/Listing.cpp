/*
 * Lists the files or subdirectories of one directory in the file list's order, filtered by DOS
 * patterns and by hidden and system bits. ListFiles works in stages: names are matched while the
 * directory is read, the candidates are then examined, on several threads when there are many, and
 * the survivors are sorted. ListSubdirectories does its checks in a single pass and uses the same
 * sort. The filter on stored bits goes through StoredBits, which reads the extended attribute that
 * ParseDosAttrib decodes.
 */
#include "platform/fs/Listing.h"

#include "platform/fs/Attributes.h"
#include "platform/fs/ErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <utility>

namespace kv::fs {

namespace {

// Folds ASCII letters only; bytes of other UTF-8 characters pass through unchanged and so compare
// by value.
char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Plain "*" and "?" matching; a star that fails gives back one more character each time.
bool Glob(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Only the latest star is remembered. An earlier one never needs another try, as the
            // latest can absorb whatever the earlier one would have.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Matching "abab" with "*ab" first uses up the pattern at the second letter. The star
            // then takes one character more, fails on "b", takes another, and the final "ab"
            // matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool MatchesAny(std::string_view name, const std::vector<std::string>& patterns) {
    // A blank pattern list therefore lists everything.
    if (patterns.empty()) {
        return true;
    }
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return MatchesDosPattern(name, p); });
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Reads the stored DOS bits of the entries of one directory; stops asking once the file
// system has said it keeps no extended attributes.
class StoredBits {
public:
    explicit StoredBits(const std::string& dir) : path_(dir) {
        if (path_.empty() || path_.back() != '/') {
            path_.push_back('/');
        }
        // Length of the directory prefix with its slash; each lookup cuts the buffer back to it
        // and appends the next name, which saves building a new path.
        base_ = path_.size();
    }

    std::uint32_t Of(const char* name) {
        if (unsupported_) {
            return 0;
        }
        path_.resize(base_);
        path_.append(name);
        char value[512];
        const auto n = ::getxattr(path_.c_str(), kDosAttribXattr, value, sizeof value);
        if (n < 0) {
            // Only this error speaks for the whole file system; others, such as a missing
            // attribute, concern one entry.
            if (errno == ENOTSUP) {
                unsupported_ = true;
            }
            return 0;
        }
        return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(n))).value_or(0);
    }

private:
    std::string path_;
    std::size_t base_ = 0;
    bool unsupported_ = false;
};

constexpr std::size_t kNamesPerWorker = 4096;
constexpr unsigned kMaxWorkers = 4;

// The file list's order on two numbers made of the first sixteen folded bytes of each name,
// so nearly every comparison is an integer comparison; longer ties compare the rest.
template <class T, class NameOf> void SortForFileList(std::vector<T>& items, NameOf nameOf) {
    struct Key {
        std::uint64_t head[2];
        // Position in the unsorted items; the sort moves these small keys and not the items.
        std::size_t index;
    };
    std::vector<Key> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& name = nameOf(items[i]);
        Key key{{0, 0}, i};
        for (std::size_t c = 0; c < name.size() && c < 16; ++c) {
            // The first character goes into the highest byte, so comparing integers compares the
            // text: "ab" becomes 0x4142 followed by zeros. Shorter names are padded with zeros and
            // come before longer ones they begin.
            key.head[c / 8] |= std::uint64_t{static_cast<unsigned char>(Fold(name[c]))}
                               << (56 - 8 * (c % 8));
        }
        keys[i] = key;
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.head[0] != b.head[0]) {
            return a.head[0] < b.head[0];
        }
        if (a.head[1] != b.head[1]) {
            return a.head[1] < b.head[1];
        }
        // Equal heads mean names that differ only in case within sixteen bytes, or longer names
        // that share their first sixteen folded bytes.
        return FileListLess(nameOf(items[a.index]), nameOf(items[b.index]));
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys) {
        // Items are moved only after sorting, because the comparison reads their names through the
        // index.
        sorted.push_back(std::move(items[k.index]));
    }
    items = std::move(sorted);
}

bool IsDotName(const char* name) {
    return name[0] == '.';
}

bool IsSelfOrParent(const char* name) {
    // A name such as "..." is an ordinary entry and is not skipped.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::vector<std::string> SplitPatternList(std::string_view patternList) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // The search may start right at the end, where the piece is empty and dropped. "*.txt; *.doc;"
    // gives two patterns.
    while (start <= patternList.size()) {
        auto end = patternList.find(';', start);
        if (end == std::string_view::npos) {
            end = patternList.size();
        }
        auto piece = patternList.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ') {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && piece.back() == ' ') {
            piece.remove_suffix(1);
        }
        if (!piece.empty()) {
            patterns.emplace_back(piece);
        }
        start = end + 1;
    }
    return patterns;
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    const bool hasDot = name.find('.') != std::string_view::npos;
    // In DOS the ".*" ending also covers names without an extension: "read*.*" fails on "readme"
    // as written, but matches once reduced to "read*".
    if (pattern.size() >= 2 && pattern.ends_with(".*")) {
        return Glob(name, pattern) ||
               (!hasDot && Glob(name, pattern.substr(0, pattern.size() - 2)));
    }
    // A closing dot asks for names without an extension, so "*." accepts "makefile" and rejects
    // "a.txt".
    if (pattern.size() >= 2 && pattern.back() == '.') {
        return !hasDot && Glob(name, pattern.substr(0, pattern.size() - 1));
    }
    return Glob(name, pattern);
}

bool FileListLess(std::string_view a, std::string_view b) {
    const auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto fa = static_cast<unsigned char>(Fold(a[i]));
        const auto fb = static_cast<unsigned char>(Fold(b[i]));
        if (fa != fb) {
            return fa < fb;
        }
    }
    // One name begins the other, so the shorter comes first.
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Names equal but for case are ordered by raw bytes, which puts "A" before "a" and gives two
    // different names a fixed order.
    return a < b;
}

Result<std::vector<FileEntry>> ListFiles(const std::string& dir, std::string_view patternList,
                                         bool includeHidden, bool includeSystem) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
    if (!d) {
        return {{}, FileErrorOf(errno, dir)};
    }
    // The descriptor belongs to the directory stream, so the stream must stay open until the last
    // fstatat.
    const int fd = ::dirfd(d.get());
    const auto patterns = SplitPatternList(patternList);

    // Names are matched first, so only the candidates cost a stat.
    std::vector<FileEntry> candidates;
    while (const dirent* e = ::readdir(d.get())) {
        const char* name = e->d_name;
        if (IsSelfOrParent(name) || (!includeHidden && IsDotName(name))) {
            continue;
        }
        // Some file systems report no type, and a link may lead to a regular file; both are left
        // for the stat to decide.
        if (e->d_type != DT_REG && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) {
            continue; // directories, devices, pipes and sockets are no files of the list
        }
        if (MatchesAny(name, patterns)) {
            candidates.push_back(FileEntry{name, 0, {}});
        }
    }

    // When hidden and system files are both wanted, the extra system call per file for stored bits
    // is saved.
    const bool needStored = !includeHidden || !includeSystem;
    std::uint32_t refused = includeSystem ? 0 : kAttrSystem;
    if (!includeHidden) {
        refused |= kAttrHidden;
    }
    // Not a vector of bool: threads write neighbouring elements at the same time, which is allowed
    // only when each is an object of its own.
    std::vector<char> keep(candidates.size(), 0);
    auto examine = [&](std::size_t from, std::size_t to) {
        // Each worker has its own, since a lookup changes the path buffer.
        StoredBits stored(dir);
        for (std::size_t i = from; i < to; ++i) {
            auto& entry = candidates[i];
            struct stat st {};
            if (::fstatat(fd, entry.name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) {
                continue; // a dangling link, or a link to something that is not a file
            }
            // Asked after the stat, so the attribute is read for regular files only.
            if (needStored && (stored.Of(entry.name.c_str()) & refused) != 0) {
                continue;
            }
            entry.size = static_cast<std::uint64_t>(st.st_size);
            entry.modified = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(st.st_mtim.tv_sec) +
                    std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
            keep[i] = 1;
        }
    };
    // A stat is a system call of a few microseconds; large directories share them out.
    const std::size_t workers = std::clamp<std::size_t>(
        candidates.size() / kNamesPerWorker, 1,
        std::max(1u, std::min(kMaxWorkers, std::thread::hardware_concurrency())));
    // One worker per 4096 full candidates: 10000 give 2, fewer than 8192 stay on this thread. The
    // cap has a floor of 1 because hardware_concurrency may return 0.
    if (workers == 1) {
        examine(0, candidates.size());
    } else {
        std::vector<std::thread> threads;
        // Rounded up so no candidate is left over: 10001 shared by 2 gives ranges of 5001 and
        // 5000.
        const std::size_t share = (candidates.size() + workers - 1) / workers;
        for (std::size_t w = 0; w < workers; ++w) {
            const auto from = std::min(candidates.size(), w * share);
            const auto to = std::min(candidates.size(), from + share);
            threads.emplace_back(examine, from, to);
        }
        // The threads use this function's locals by reference, and the marks in keep may be read
        // only once all have finished.
        for (auto& t : threads) {
            t.join();
        }
    }

    std::vector<FileEntry> files;
    files.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (keep[i]) {
            files.push_back(std::move(candidates[i]));
        }
    }
    // The accessor returns a reference, so comparisons do not copy names.
    SortForFileList(files, [](const FileEntry& f) -> const std::string& { return f.name; });
    return {std::move(files), {}};
}

Result<std::vector<std::string>> ListSubdirectories(const std::string& dir, bool includeHidden) {
    std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
    if (!d) {
        return {{}, FileErrorOf(errno, dir)};
    }
    const int fd = ::dirfd(d.get());
    StoredBits stored(dir);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) {
        const char* name = e->d_name;
        if (IsSelfOrParent(name) || (!includeHidden && IsDotName(name))) {
            continue;
        }
        // A type reported as a directory is accepted without a stat; links and unknown types are
        // followed to see where they lead.
        if (e->d_type != DT_DIR) {
            if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) {
                continue;
            }
            struct stat st {};
            if (::fstatat(fd, name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
                continue;
            }
        }
        // Only the hidden bit filters here; directories with the system bit are listed.
        if (!includeHidden && (stored.Of(name) & kAttrHidden) != 0) {
            continue;
        }
        names.emplace_back(name);
    }
    SortForFileList(names, [](const std::string& n) -> const std::string& { return n; });
    return {std::move(names), {}};
}

} // namespace kv::fs
