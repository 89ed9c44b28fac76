#include "platform/fs/Attributes.h"
#include "platform/fs/Listing.h"
#include "platform/fs/Volumes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The stored attribute value, the mount table and file patterns, from any bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto bits = kv::fs::ParseDosAttrib(text)) {
        // What is written back reads back as the same bits.
        const auto rewritten = kv::fs::MakeDosAttrib(*bits, text);
        const auto again = kv::fs::ParseDosAttrib(rewritten);
        if (!again || *again != *bits) {
            __builtin_trap();
        }
    }
    (void)kv::fs::ParseMountInfo(text);
    kv::fs::VolumeSources sources;
    sources.querySpace = false;
    sources.labelDir = "/nonexistent-labels";
    sources.sysRoot = "/nonexistent-sys";
    (void)kv::fs::VolumesFromMountInfo(text, sources);
    const auto split = text.find('\n');
    if (split != std::string_view::npos) {
        (void)kv::fs::MatchesDosPattern(text.substr(0, split), text.substr(split + 1));
    }
    return 0;
}
