/*
 * Fills the picture strips from SVG files in one folder, either at once or each on first use. Both
 * methods walk the same table, which ties a strip to its file name and cell size, so a new strip
 * needs one more row there.
 */
#include "play/windows/PictureClip.h"

#include <QDir>

namespace kv::play {

namespace {

struct StripFile {
    // A pointer to member, so the one table serves whichever PictureStrips object is being loaded.
    PictureClip PictureStrips::*strip;
    const char* file;
    QSize cellSize;
};

constexpr StripFile kStripFiles[] = {
    {&PictureStrips::RC_CC, "RC_CC.svg", {24, 22}},
    {&PictureStrips::PicClip2, "PicClip2.svg", {80, 60}},
    {&PictureStrips::PicClip3, "PicClip3.svg", {24, 22}},
    {&PictureStrips::PicClip7, "PicClip7.svg", {24, 22}},
    {&PictureStrips::rcBB, "rcBB.svg", {28, 26}},
};

} // namespace

bool PictureStrips::Load(const QString& folder) {
    const QDir dir(folder);
    bool ok = true;
    for (const StripFile& strip : kStripFiles) {
        // The load stands left of && so that it still runs after an earlier strip has failed;
        // swapped, the first failure would skip the rest.
        ok = (this->*strip.strip).Load(dir.filePath(QLatin1String(strip.file)), strip.cellSize) &&
             ok;
    }
    return ok;
}

bool PictureStrips::LoadOnFirstUse(const QString& folder) {
    const QDir dir(folder);
    bool ok = true;
    for (const StripFile& strip : kStripFiles) {
        ok = (this->*strip.strip)
                 .LoadOnFirstUse(dir.filePath(QLatin1String(strip.file)), strip.cellSize) &&
             ok;
    }
    return ok;
}

} // namespace kv::play
