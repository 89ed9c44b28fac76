#include "play/windows/PictureClip.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

namespace kv::play {

bool PictureClip::Load(const QString& svgPath, QSize cellSize) {
    strip_ = QImage();
    cellSize_ = cellSize;
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || cellSize.isEmpty()) {
        return false;
    }
    const QSize size = renderer.defaultSize();
    if (size.height() != cellSize.height() || size.width() < cellSize.width()) {
        return false;
    }
    QImage strip(size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    strip_ = std::move(strip);
    return true;
}

int PictureClip::CellCount() const {
    if (strip_.isNull() || cellSize_.width() <= 0) {
        return 0;
    }
    return strip_.width() / cellSize_.width();
}

QImage PictureClip::CellImage(int cell) const {
    if (cell < 0 || cell >= CellCount()) {
        return {};
    }
    return strip_.copy(cell * cellSize_.width(), 0, cellSize_.width(), cellSize_.height());
}

QPixmap PictureClip::Cell(int cell) const {
    return QPixmap::fromImage(CellImage(cell));
}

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
