#include "platform/desktop/SystemFacts.h"
#include "platform/desktop/help/HelpIndex.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kv::platform;

// Any text as /proc/cpuinfo, /proc/meminfo and the help index: the flags stay the known ones
// with the mode always set, the memory figures and the percentage within their ranges, and the
// index names only plain topic files inside the help folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr unsigned known = kFlagCpu486 | kFlagEnhancedMode | kFlagMathCoprocessor;
    const unsigned flags = ProcessorFlagsFromCpuInfo(text);
    if ((flags & ~known) != 0 || !(flags & kFlagEnhancedMode)) {
        __builtin_trap();
    }
    const MemoryFigures memory = MemoryFromMemInfo(text);
    const int percent = FreeResourcesPercentOf(memory);
    if (memory.totalBytes < 0 || memory.availableBytes < 0 || percent < 0 || percent > 100) {
        __builtin_trap();
    }
    const HelpIndex index = ParseHelpIndex(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const auto plain = [](const QString& file) {
        return file.endsWith(QLatin1String(".html")) && !file.contains(QLatin1Char('/')) &&
               !file.startsWith(QLatin1Char('.'));
    };
    for (const auto& [context, file] : index.topicOfContext) {
        if (!plain(file)) {
            __builtin_trap();
        }
    }
    for (const auto& keyword : index.keywords) {
        if (!plain(keyword.file) || keyword.text.isEmpty()) {
            __builtin_trap();
        }
    }
    for (const auto& entry : index.contents) {
        if (!plain(entry.file) || entry.depth < 0 || entry.title.isEmpty()) {
            __builtin_trap();
        }
    }
    return 0;
}
