#include "shell/pictures/PictureClip.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kv::shell {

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

} // namespace kv::shell
