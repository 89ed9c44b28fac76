#pragma once

#include <QSize>
#include <QtGlobal>
#include <memory>
#include <string_view>

namespace kv::platform {

// The machine facts the About box reports, under the flag values the report reads.
inline constexpr unsigned kFlagCpu286 = 2;
inline constexpr unsigned kFlagCpu386 = 4;
inline constexpr unsigned kFlagCpu486 = 8;
inline constexpr unsigned kFlagEnhancedMode = 32;
inline constexpr unsigned kFlagMathCoprocessor = 1024;

class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    // Processor family, co-processor and mode as the flags above.
    virtual unsigned ProcessorFlags() const = 0;
    // Free system resources in percent (0–100).
    virtual int FreeResourcesPercent() const = 0;
    // Free memory in bytes.
    virtual qint64 FreeMemoryBytes() const = 0;
    // The display: bits per pixel and colour planes, and its size in pixels.
    virtual int BitsPerPixel() const = 0;
    virtual int ColourPlanes() const = 0;
    virtual QSize ScreenPixels() const = 0;
};

// The flags of a /proc/cpuinfo text: every processor of today counts as the newest family
// the flags name; the co-processor flag when the processor lists a floating-point unit
// ("fpu" on x86, "fp" or "vfp…" on ARM). Protected mode with paging is always the enhanced
// mode. No processor entry at all leaves the family flags clear.
unsigned ProcessorFlagsFromCpuInfo(std::string_view cpuInfo);

struct MemoryFigures {
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
};

// MemTotal and MemAvailable of a /proc/meminfo text (kB there, bytes here); a kernel without
// MemAvailable gives MemFree instead.
MemoryFigures MemoryFromMemInfo(std::string_view memInfo);

// Available memory as a whole percent of the total, rounded down; 0 for a zero total.
int FreeResourcesPercentOf(const MemoryFigures& memory);

// The running machine: /proc/cpuinfo, /proc/meminfo (read at each question) and the primary
// screen.
std::unique_ptr<SystemFacts> MakeDesktopSystemFacts();

} // namespace kv::platform
