#pragma once

#include "platform/fs/copy/CopyChunks.h"
#include "platform/fs/copy/FileIo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace kv::fs {

enum class CopyStatus {
    kDone,
    kCancelled,     // Cancel was seen; the target is as it was
    kSourceChanged, // the source changed size or time while it was read; the target is as it was
    kFailed,        // a system call failed: `err` and `path` say which
};

// Which step a failure happened in.
enum class CopyStep {
    kNone,
    kOpenSource,
    kCreateTarget,
    kRead,
    kWrite,
    kSync,
    kCommit,       // the rename over the target (EEXIST: the target appeared and was not replaced)
    kRemoveSource, // a move's copy is whole, but its source could not be removed
};

struct CopyOutcome {
    CopyStatus status = CopyStatus::kDone;
    int err = 0; // errno of the failed call
    CopyStep step = CopyStep::kNone;
    std::string path; // the name the failed call was given
    std::int64_t bytes = 0;
    bool renamed = false; // a move that was a rename: no data was copied

    bool ok() const { return status == CopyStatus::kDone; }
};

struct CopyOptions {
    // An existing target may be replaced; otherwise the commit refuses one that exists (EEXIST).
    bool replace = false;
    std::int64_t chunkBytes = kMaxCopyChunkBytes;
    // Called on the copying thread after each chunk with the bytes of this file done so far.
    std::function<void(std::int64_t done)> progress;
    // Looked at before each chunk and before the commit.
    const std::atomic<bool>* cancel = nullptr;
};

// Copies `source` to `target` so that nothing is lost: the data goes into a temporary file
// beside the target, which is synced and then renamed over the target, and the folder is
// synced. A failure, a change of the source or Cancel removes the temporary file only. The
// copy keeps the modification time, the mode and user.DOSATTRIB where the target holds them.
CopyOutcome CopyFileSafely(FileIo& io, const std::string& source, const std::string& target,
                           const CopyOptions& options = {});

// Moves `source` to `target`: on one device a rename (which never replaces unless
// `options.replace`), across devices a copy as above and then the removal of the source.
CopyOutcome MoveFileSafely(FileIo& io, const std::string& source, const std::string& target,
                           const CopyOptions& options = {});

// True when both names reach the same file (device and inode; links followed).
bool SameFile(FileIo& io, const std::string& a, const std::string& b);

// True when both names lie on one device.
bool OnSameDevice(FileIo& io, const std::string& a, const std::string& b);

// The free bytes a user may write on the volume of `path`; -errno when it cannot be asked.
std::int64_t FreeBytes(FileIo& io, const std::string& path);

// The name of the temporary file a copy to `target` writes first (`attempt` counts names
// already taken): a hidden name in the target's folder that starts with ".kvcopy-".
std::string TemporaryNameFor(const std::string& target, unsigned attempt);

// True when `name` (a file name without folder) is such a temporary name.
bool IsCopyTemporaryName(const std::string& name);

} // namespace kv::fs
