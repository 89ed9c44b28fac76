/*
 * Turns the machine's facts into the lines of the About box. Processor flags and colour depth have
 * helpers of their own; the rest is formatted in place, and the lines are then joined into one
 * text.
 */
#include "shell/about/AboutReport.h"

#include "common/NumberFormat.h"
#include "common/PathText.h"

#include <algorithm>

namespace kv::shell {

QString ProcessorText(unsigned flags) {
    QString text;
    // The families are tested from the oldest up and the first match wins, so flags naming both a
    // 286 and a 386 give "80286 CPU".
    if (flags & platform::kFlagCpu286) {
        text = QStringLiteral("80286 CPU");
    } else if (flags & platform::kFlagCpu386) {
        text = QStringLiteral("80386 CPU");
    } else if (flags & platform::kFlagCpu486) {
        text = QStringLiteral("80486 or Pentium CPU");
    }
    if (flags & platform::kFlagMathCoprocessor) {
        text += QStringLiteral(", Math co-procesor present");
    }
    return text;
}

ColourDepth ColourDepthOf(int bitsPerPixel, int planes) {
    // Each factor is raised to 0 before multiplying, or two negative values would make a positive
    // depth. 8 bits in 1 plane give 256 colours; 32 bits are cut to 24 and give 16,777,216; 0 bits
    // give 1 colour. The limit also keeps the shift below in range.
    const int bits = std::clamp(std::max(bitsPerPixel, 0) * std::max(planes, 0), 0, 24);
    return {quint64{1} << bits, bits};
}

QStringList AboutReportLines(const platform::SystemFacts& facts, int twipsPerPixelX,
                             int twipsPerPixelY) {
    const unsigned flags = facts.ProcessorFlags();
    const QSize screen = facts.ScreenPixels();
    const ColourDepth depth = ColourDepthOf(facts.BitsPerPixel(), facts.ColourPlanes());
    return {
        ProcessorText(flags),
        (flags & platform::kFlagEnhancedMode) ? QStringLiteral("386 Enhanced Mode")
                                              : QStringLiteral("Standard Mode"),
        QStringLiteral("System Resources: \t\t%1% Free").arg(facts.FreeResourcesPercent()),
        QStringLiteral("Memory: \t\t\t%1 Free").arg(common::FormatSize(facts.FreeMemoryBytes())),
        QStringLiteral("Screen Twips/Pixel: \t%1x%2").arg(twipsPerPixelX).arg(twipsPerPixelY),
        QStringLiteral("Screen Resolution: \t\t%1x%2")
            .arg(common::FormatPattern(screen.width(), u"##,###"),
                 common::FormatPattern(screen.height(), u"##,###")),
        QStringLiteral("Max Display Color Depth: \t%1  (%2-bit)")
            .arg(common::FormatPattern(depth.colours, u"###,###,###,###"))
            .arg(depth.bits),
    };
}

QString AboutReportText(const platform::SystemFacts& facts, int twipsPerPixelX,
                        int twipsPerPixelY) {
    // frmAbout splits the report at this same CR LF to align its columns, so the two must change
    // together.
    return AboutReportLines(facts, twipsPerPixelX, twipsPerPixelY).join(QStringLiteral("\r\n"));
}

} // namespace kv::shell
