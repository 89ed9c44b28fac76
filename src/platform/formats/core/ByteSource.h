#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv::formats {

// Read-only random access to a file or a memory block. Readers never trust a size or offset
// they found inside the data: every read goes through here and stops at the real end.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies up to `count` bytes from `offset`; returns how many were copied (fewer at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, void* destination,
                               std::size_t count) const = 0;

    // True when all `count` bytes at `offset` exist and were copied.
    bool ReadExact(std::uint64_t offset, void* destination, std::size_t count) const;
    // The bytes of [offset, offset + count), or nothing when the range leaves the source or
    // is larger than `limit` (so a hostile size never allocates without bound).
    std::optional<std::vector<std::uint8_t>> ReadBlock(std::uint64_t offset, std::uint64_t count,
                                                       std::uint64_t limit) const;
    // True when [offset, offset + count) lies inside the source (overflow-safe).
    bool Contains(std::uint64_t offset, std::uint64_t count) const;
};

// A file opened for reading; the descriptor is closed with the object.
class FileSource final : public ByteSource {
public:
    // Opens `path`; on failure returns null and sets `error` to a readable reason.
    static std::unique_ptr<FileSource> Open(const std::string& path, std::string* error = nullptr);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;

private:
    FileSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    int descriptor_;
    std::uint64_t size_;
};

// A view of bytes the caller keeps alive (fuzz input, a test fixture, an unwrapped chunk).
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace kv::formats
