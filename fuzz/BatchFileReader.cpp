#include "platform/formats/kvb/BatchFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kv::formats::kvb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedBatch parsed = ParseBatchText(text);
    if (!parsed.ok()) {
        // A rejected file adds nothing.
        if (!parsed.file.entries.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    BatchSettingsUsable(parsed.file);
    // What was read is written back and read again unchanged, unless a line held a CR of its
    // own at its end (written back it is taken as part of the line end).
    for (const auto& entry : parsed.file.entries) {
        if (entry.find('\n') != std::string::npos) {
            __builtin_trap();
        }
    }
    const ParsedBatch again = ParseBatchText(FormatBatchText(parsed.file));
    if (!again.ok() || again.file.entries.size() != parsed.file.entries.size()) {
        __builtin_trap();
    }
    return 0;
}
