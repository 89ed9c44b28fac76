#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kv::fs::search {

struct FoundFile {
    std::string path; // the folder's path and the name as stored
    std::uint64_t size = 0;
};

struct SearchCounts {
    std::uint64_t foldersSearched = 0;
    std::uint64_t filesFound = 0;
    std::uint64_t totalBytes = 0;
    // Folders that could not be opened or read; they are passed over.
    std::uint64_t foldersUnreadable = 0;

    SearchCounts& operator+=(const SearchCounts& more);
    friend bool operator==(const SearchCounts&, const SearchCounts&) = default;
};

// A start folder that could not be opened at all, with its errno.
struct RootFailure {
    std::string root;
    int error = 0;
};

struct WalkRequest {
    // Folders each walked with everything below it on the same device, in this order.
    std::vector<std::string> roots;
    // DOS patterns ("*.BMP", "A?C.*"); a file whose name fits one of them is found.
    std::vector<std::string> patterns;
    // Dot names and names with the stored hidden bit; system files are the same with the
    // stored system bit.
    bool includeHidden = false;
    bool includeSystem = false;
    // A folder on another device than its walk's start is a mount point. It is walked from
    // there, once, after the current walk, when this says so for its device; else it is
    // passed over. Null passes over every mount point.
    std::function<bool(dev_t device)> takeUpMount;
    // Batches: at most this many files, and at most this long apart while files or counts
    // change (the first file found goes out at once).
    std::size_t batchFiles = 512;
    std::chrono::milliseconds batchInterval{25};
};

struct WalkOutcome {
    SearchCounts counts;
    bool stopped = false;
    // The walk ran out of memory and ended there.
    bool outOfMemory = false;
    std::vector<RootFailure> failures;
};

// Receives each batch of files found, in the order found, with the counts so far.
using BatchSink = std::function<void(std::vector<FoundFile>&& batch, const SearchCounts& counts)>;

// Walks the folders of `request` without recursion: in each folder its matching files in the
// file list's order, then its subfolders one after another, each with all of its own first.
// Symbolic links to folders are never entered (a link to a file is found like the file); a
// folder met twice by its device and inode (a bind mount of an ancestor) is walked once.
// `stop` is looked at between entries; once it is set the walk ends soon after, outcome
// `stopped`.
WalkOutcome Walk(const WalkRequest& request, const std::atomic<bool>& stop, const BatchSink& sink);

} // namespace kv::fs::search
