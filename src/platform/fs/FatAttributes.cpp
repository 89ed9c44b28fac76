/*
 * Reads and writes the attribute byte of FAT directory entries through driver requests, and
 * converts between that byte and the program's bits. SystemFat opens a descriptor for each request
 * and closes it on return, keeping no state between calls. A caller asks Holds first, then reads,
 * and passes the byte it read to FatAttributesFromBits so that a write preserves the rest.
 */
#include "platform/fs/FatAttributes.h"

#include "platform/fs/Attributes.h"
#include "platform/fs/ErrorCodes.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kv::fs {

namespace {

constexpr std::uint32_t kEntryBits = ATTR_RO | ATTR_HIDDEN | ATTR_SYS | ATTR_ARCH;

// The conversions below only mask and never translate, which works only while both sets of
// constants have equal values.
static_assert(ATTR_RO == kAttrReadOnly && ATTR_HIDDEN == kAttrHidden && ATTR_SYS == kAttrSystem &&
              ATTR_ARCH == kAttrArchive && ATTR_DIR == kAttrDirectory);

// An open descriptor, closed when it goes; directories open as well as files.
class Descriptor {
public:
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer. Callers read errno right
    // after construction, so nothing may follow the open here.
    explicit Descriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class SystemFat final : public FatAttributeAccess {
public:
    bool Holds(const std::string& path) const override {
        struct statfs sf {};
        // A failed statfs counts as not FAT.
        return ::statfs(path.c_str(), &sf) == 0 && sf.f_type == MSDOS_SUPER_MAGIC;
    }

    Result<std::uint32_t> Read(const std::string& path) const override {
        const Descriptor file(path);
        if (file.get() < 0) {
            return {0, FileErrorOf(errno, path)};
        }
        std::uint32_t attributes = 0;
        if (::ioctl(file.get(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) {
            return {0, FileErrorOf(errno, path)};
        }
        return {attributes, {}};
    }

    FileError Write(const std::string& path, std::uint32_t attributes) const override {
        const Descriptor file(path);
        if (file.get() < 0) {
            return FileErrorOf(errno, path);
        }
        if (::ioctl(file.get(), FAT_IOCTL_SET_ATTRIBUTES, &attributes) != 0) {
            return FileErrorOf(errno, path);
        }
        return {};
    }
};

} // namespace

const FatAttributeAccess& SystemFatAttributes() {
    static const SystemFat fat;
    return fat;
}

unsigned BitsFromFatAttributes(std::uint32_t attributes, bool dotName) {
    unsigned bits = attributes & (kEntryBits | ATTR_DIR);
    if (dotName) {
        bits |= kAttrHidden;
    }
    return bits;
}

std::uint32_t FatAttributesFromBits(unsigned bits, std::uint32_t previous) {
    // With a previous byte of 0x30 and only read-only requested, the result is 0x10 | 0x01 = 0x11.
    return (previous & ~kEntryBits) | (bits & kEntryBits);
}

} // namespace kv::fs
