#include "play/windows/PictureClip.h"

#include <QDir>

namespace kv::play {

bool PictureStrips::Load(const QString& folder) {
    const QDir dir(folder);
    bool ok = RC_CC.Load(dir.filePath(QStringLiteral("RC_CC.svg")), {24, 22});
    ok = PicClip2.Load(dir.filePath(QStringLiteral("PicClip2.svg")), {80, 60}) && ok;
    ok = PicClip3.Load(dir.filePath(QStringLiteral("PicClip3.svg")), {24, 22}) && ok;
    ok = PicClip7.Load(dir.filePath(QStringLiteral("PicClip7.svg")), {24, 22}) && ok;
    ok = rcBB.Load(dir.filePath(QStringLiteral("rcBB.svg")), {28, 26}) && ok;
    return ok;
}

} // namespace kv::play
