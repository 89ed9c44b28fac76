#pragma once

#include "platform/formats/kvb/BatchFileIo.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace kv::formats::kvb::test {

// The real calls, with the faults a test asks for.
class FaultyBatchIo : public BatchWriteIo {
public:
    int createError = 0;            // the temporary file cannot be made (read-only folder)
    long long failWritesAfter = -1; // writes fail with ENOSPC after this many bytes
    int renameError = 0;
    long long written = 0;

    int CreateTemporary(std::string& pattern) override {
        return createError ? -createError : BatchWriteIo::CreateTemporary(pattern);
    }
    ssize_t Write(int fd, const void* data, std::size_t length) override {
        if (failWritesAfter >= 0) {
            const long long room = failWritesAfter - written;
            if (room <= 0) {
                return -ENOSPC;
            }
            length = std::min<std::size_t>(length, static_cast<std::size_t>(room));
        }
        const ssize_t n = BatchWriteIo::Write(fd, data, length);
        written += n > 0 ? n : 0;
        return n;
    }
    int Rename(const std::string& from, const std::string& to) override {
        return renameError ? -renameError : BatchWriteIo::Rename(from, to);
    }
};

} // namespace kv::formats::kvb::test
