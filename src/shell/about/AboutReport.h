#pragma once

#include "platform/desktop/SystemFacts.h"

#include <QString>
#include <QStringList>

namespace kv::shell {

// The first line of the report: the processor family the flags name ("" when they name
// none), with ", Math co-procesor present" when the co-processor flag is set.
QString ProcessorText(unsigned flags);

// Colours of a display of `bits` per pixel in `planes` planes, the depth capped at 24 bits:
// {colours, the depth shown}.
struct ColourDepth {
    quint64 colours = 1;
    int bits = 0;
};
ColourDepth ColourDepthOf(int bitsPerPixel, int planes);

// The report lines of the About box from the machine's facts and the screen's twips per pixel.
QStringList AboutReportLines(const platform::SystemFacts& facts, int twipsPerPixelX,
                             int twipsPerPixelY);

// The lines joined as the box shows them (CR LF between lines).
QString AboutReportText(const platform::SystemFacts& facts, int twipsPerPixelX, int twipsPerPixelY);

} // namespace kv::shell
