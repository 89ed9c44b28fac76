/*
 * Reads byte ranges from a regular file or from memory. The two ReadAt overrides may return short
 * counts, and the shared base methods turn those into success or failure after checking the range
 * with Contains. A file's size is taken once, at opening, and later range checks use that value.
 */
#include "platform/formats/core/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::formats {

bool ByteSource::Contains(std::uint64_t offset, std::uint64_t count) const {
    const std::uint64_t size = Size();
    // Subtracting after the first test cannot wrap, whereas offset + count could. With size 100,
    // offset 90 leaves room for 10 bytes.
    return offset <= size && count <= size - offset;
}

bool ByteSource::ReadExact(std::uint64_t offset, void* destination, std::size_t count) const {
    if (!Contains(offset, count)) {
        return false;
    }
    return ReadAt(offset, destination, count) == count;
}

std::optional<std::vector<std::uint8_t>>
ByteSource::ReadBlock(std::uint64_t offset, std::uint64_t count, std::uint64_t limit) const {
    // Both tests come before the allocation, so a rejected count costs no memory.
    if (count > limit || !Contains(offset, count)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    if (count > 0 && ReadAt(offset, bytes.data(), bytes.size()) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path, std::string* error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (error) {
            *error = std::strerror(errno);
        }
        return nullptr;
    }
    // Zeroed so that the mode test in the error branch reads a defined value even when fstat
    // fails.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (error) {
            *error = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
        }
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(
        new FileSource(descriptor, static_cast<std::uint64_t>(info.st_size)));
}

FileSource::~FileSource() {
    ::close(descriptor_);
}

std::size_t FileSource::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
    if (offset >= size_) {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < count) {
        // pread takes its own offset and leaves the descriptor's file position alone, so reads do
        // not depend on one another. It may deliver less than asked, hence the loop.
        const ssize_t got =
            ::pread(descriptor_, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file or a real error ends the loop, and the caller sees the short count.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t MemorySource::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t available = bytes_.size() - static_cast<std::size_t>(offset);
    const std::size_t n = count < available ? count : available;
    if (n > 0) {
        std::memcpy(destination, bytes_.data() + offset, n);
    }
    return n;
}

} // namespace kv::formats
