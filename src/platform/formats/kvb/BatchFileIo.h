#pragma once

#include "platform/formats/kvb/BatchFile.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace kv::formats::kvb {

// The calls a batch file is written with; a test puts faults in. Each returns what the
// system call does, with -errno for a failure.
class BatchWriteIo {
public:
    virtual ~BatchWriteIo() = default;
    // A new temporary file from a mkstemp pattern (the pattern is filled in): its descriptor.
    virtual int CreateTemporary(std::string& pattern);
    virtual ssize_t Write(int fd, const void* data, std::size_t length);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
};

// What reading a batch file found: the text, or the errno that kept it from being read.
struct BatchRead {
    std::string text;
    int error = 0;
};

BatchRead ReadBatchBytes(const std::string& path);

// Writes `bytes` as `path` whole or not at all: a temporary file beside it, synced, renamed
// over it. On failure the old file is untouched and no temporary file is left. Returns 0 or
// the errno of the step that failed.
int WriteBatchBytes(const std::string& path, const std::string& bytes, BatchWriteIo& io);
int WriteBatchBytes(const std::string& path, const std::string& bytes);

} // namespace kv::formats::kvb
