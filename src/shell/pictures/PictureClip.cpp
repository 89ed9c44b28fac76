#include "shell/pictures/PictureClip.h"

#include <QPainter>
#include <QSvgRenderer>

namespace kv::shell {

PictureClip::PictureClip() = default;
PictureClip::~PictureClip() = default;
PictureClip::PictureClip(PictureClip&&) noexcept = default;
PictureClip& PictureClip::operator=(PictureClip&&) noexcept = default;

bool PictureClip::Load(const QString& svgPath, QSize cellSize) {
    renderer_.reset();
    cells_.clear();
    stripSize_ = QSize();
    cellSize_ = cellSize;
    auto renderer = std::make_unique<QSvgRenderer>(svgPath);
    if (!renderer->isValid() || cellSize.isEmpty()) {
        return false;
    }
    const QSize size = renderer->defaultSize();
    if (size.height() != cellSize.height() || size.width() < cellSize.width()) {
        return false;
    }
    renderer_ = std::move(renderer);
    stripSize_ = size;
    cells_.resize(static_cast<std::size_t>(CellCount()));
    return true;
}

int PictureClip::CellCount() const {
    if (!renderer_ || cellSize_.width() <= 0) {
        return 0;
    }
    return stripSize_.width() / cellSize_.width();
}

QImage PictureClip::CellImage(int cell) const {
    if (cell < 0 || cell >= CellCount()) {
        return {};
    }
    QImage& kept = cells_[static_cast<std::size_t>(cell)];
    if (kept.isNull()) {
        // The whole drawing at its own size, moved so that the cell falls on the image.
        QImage image(cellSize_, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer_->render(&painter,
                          QRectF(QPointF(-cell * cellSize_.width(), 0), QSizeF(stripSize_)));
        painter.end();
        kept = std::move(image);
    }
    return kept;
}

QPixmap PictureClip::Cell(int cell) const {
    return QPixmap::fromImage(CellImage(cell));
}

} // namespace kv::shell
