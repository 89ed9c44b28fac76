/*
 * Answers questions about processor, memory and display from two /proc texts and the primary
 * screen. The reading is kept apart from the parsing: the class fetches a text and passes it to
 * free functions that work on any string, so they can be tried with sample texts. ForEachField
 * splits both kinds of text into trimmed keys and values. Nothing is cached, so two questions in a
 * row may see different memory figures.
 */
#include "platform/desktop/SystemFacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <charconv>
#include <cmath>
#include <optional>

namespace kv::platform {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Calls `each(key, value)` for every "key : value" line.
template <typename Each> void ForEachField(std::string_view text, Each each) {
    // Only the first colon splits a line, so a value may hold more of them; lines without one are
    // skipped. A last line without a newline is still handled. The views passed to `each` point
    // into `text` and must not outlive it.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            each(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        }
    }
}

// Compares whole words, so a longer name that merely begins with "fp", such as "fphp", does not
// count, while "vfpv3" does through its prefix. Doubled spaces give empty words, which match
// nothing.
bool NamesFloatingPointUnit(std::string_view words) {
    while (!words.empty()) {
        const auto space = words.find_first_of(" \t");
        const std::string_view word = words.substr(0, space);
        words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
        if (word == "fpu" || word == "fp" || word.starts_with("vfp")) {
            return true;
        }
    }
    return false;
}

// "16318480 kB" → bytes; anything else gives nothing.
std::optional<qint64> Kilobytes(std::string_view value) {
    qint64 number = 0;
    // from_chars skips no leading blanks, so the value must come trimmed, and it stops at the
    // space before the unit. The upper limit keeps the product in range: 2^52 × 1024 is 2^62,
    // which fits a signed 64-bit number.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || number < 0 || number > (qint64{1} << 52)) {
        return std::nullopt;
    }
    return number * 1024;
}

QByteArray ReadWhole(const char* path) {
    QFile file(QString::fromLatin1(path));
    // A file that cannot be opened reads as empty text; the parsers then give no processor family
    // and zero memory.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Files under /proc report size 0: read until the end.
    return file.readAll();
}

// Borrows the bytes without copying. Passing it a temporary works in the calls below because the
// temporary lives until the full expression ends and the parsers return plain values.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

class DesktopSystemFacts final : public SystemFacts {
public:
    unsigned ProcessorFlags() const override {
        return ProcessorFlagsFromCpuInfo(View(ReadWhole("/proc/cpuinfo")));
    }
    int FreeResourcesPercent() const override { return FreeResourcesPercentOf(Memory()); }
    qint64 FreeMemoryBytes() const override { return Memory().availableBytes; }
    int BitsPerPixel() const override { return Screen() ? Screen()->depth() : 24; }
    // Every colour display of today keeps its pixels in one plane.
    int ColourPlanes() const override { return 1; }
    QSize ScreenPixels() const override {
        const QScreen* screen = Screen();
        if (!screen) {
            return {};
        }
        // Qt gives the size in device-independent pixels, so it is scaled up: 1280 × 800 at a
        // ratio of 1.5 gives 1920 × 1200.
        const double ratio = screen->devicePixelRatio();
        const QSize size = screen->size();
        return {static_cast<int>(std::lround(size.width() * ratio)),
                static_cast<int>(std::lround(size.height() * ratio))};
    }

private:
    static MemoryFigures Memory() { return MemoryFromMemInfo(View(ReadWhole("/proc/meminfo"))); }
    static QScreen* Screen() { return QGuiApplication::primaryScreen(); }
};

} // namespace

unsigned ProcessorFlagsFromCpuInfo(std::string_view cpuInfo) {
    bool processor = false;
    bool floatingPoint = false;
    ForEachField(cpuInfo, [&](std::string_view key, std::string_view value) {
        if (key == "processor") {
            processor = true;
        } else if (key == "flags" || key == "Features") {
            // One processor entry with the unit is enough; later entries without it do not clear
            // the flag.
            floatingPoint = floatingPoint || NamesFloatingPointUnit(value);
        }
    });
    // Set even for empty text, which gives 32. A processor with a floating-point unit gives 32 + 8
    // + 1024 = 1064.
    unsigned flags = kFlagEnhancedMode;
    if (processor) {
        flags |= kFlagCpu486;
    }
    if (floatingPoint) {
        flags |= kFlagMathCoprocessor;
    }
    return flags;
}

MemoryFigures MemoryFromMemInfo(std::string_view memInfo) {
    MemoryFigures memory;
    std::optional<qint64> available;
    std::optional<qint64> free;
    ForEachField(memInfo, [&](std::string_view key, std::string_view value) {
        if (key == "MemTotal") {
            memory.totalBytes = Kilobytes(value).value_or(0);
        } else if (key == "MemAvailable") {
            available = Kilobytes(value);
        } else if (key == "MemFree") {
            free = Kilobytes(value);
        }
    });
    // The optional tells a missing MemAvailable from one that reads 0: a real 0 is kept, and only
    // a missing or unreadable figure falls back to MemFree.
    memory.availableBytes = available ? *available : free.value_or(0);
    return memory;
}

int FreeResourcesPercentOf(const MemoryFigures& memory) {
    if (memory.totalBytes <= 0 || memory.availableBytes <= 0) {
        return 0;
    }
    if (memory.availableBytes >= memory.totalBytes) {
        return 100;
    }
    // A figure near the top of 64 bits times 100 does not fit in 64 bits: 128 are used.
    __extension__ typedef __int128 Wide;
    // Multiplying before dividing keeps the fraction until the end: 3 GiB of 8 GiB is 300 / 8, so
    // 37. The checks above leave a positive divisor and a result below 100.
    return static_cast<int>(static_cast<Wide>(memory.availableBytes) * 100 / memory.totalBytes);
}

std::unique_ptr<SystemFacts> MakeDesktopSystemFacts() {
    return std::make_unique<DesktopSystemFacts>();
}

} // namespace kv::platform
