#include "shell/pictures/PictureClip.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace kv::shell {

PictureClip::PictureClip() = default;
PictureClip::~PictureClip() = default;
PictureClip::PictureClip(PictureClip&&) noexcept = default;
PictureClip& PictureClip::operator=(PictureClip&&) noexcept = default;

bool PictureClip::Load(const QString& svgPath, QSize cellSize) {
    cellSize_ = cellSize;
    return Read(svgPath);
}

bool PictureClip::LoadOnFirstUse(const QString& svgPath, QSize cellSize) {
    cellSize_ = cellSize;
    Read(QString());
    if (!QFileInfo(svgPath).isReadable()) {
        return false;
    }
    waitingPath_ = svgPath;
    return true;
}

bool PictureClip::Read(const QString& svgPath) const {
    waitingPath_.clear();
    renderer_.reset();
    strip_ = QImage();
    cells_.clear();
    stripSize_ = QSize();
    if (svgPath.isEmpty() || cellSize_.isEmpty()) {
        return false;
    }
    auto renderer = std::make_unique<QSvgRenderer>(svgPath);
    if (!renderer->isValid()) {
        return false;
    }
    const QSize size = renderer->defaultSize();
    if (size.height() != cellSize_.height() || size.width() < cellSize_.width()) {
        return false;
    }
    renderer_ = std::move(renderer);
    stripSize_ = size;
    cells_.resize(static_cast<std::size_t>(CellCount()));
    return true;
}

void PictureClip::LoadIfWaiting() const {
    if (waitingPath_.isEmpty()) {
        return;
    }
    const QString path = waitingPath_;
    if (!Read(path)) {
        std::fprintf(stderr, "kestrelvista95: the pictures in %s did not load\n",
                     qUtf8Printable(path));
    }
}

int PictureClip::CellCount() const {
    LoadIfWaiting();
    if (!renderer_ || cellSize_.width() <= 0) {
        return 0;
    }
    return stripSize_.width() / cellSize_.width();
}

QImage PictureClip::CellImage(int cell) const {
    if (cell < 0 || cell >= CellCount()) {
        return {};
    }
    if (strip_.isNull()) {
        // The whole drawing at its own size, once: drawing it again for every cell costs a
        // window's start more than anything else it paints.
        QImage image(stripSize_, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer_->render(&painter, QRectF(QPointF(0, 0), QSizeF(stripSize_)));
        painter.end();
        strip_ = std::move(image);
    }
    QImage& kept = cells_[static_cast<std::size_t>(cell)];
    if (kept.isNull()) {
        kept = strip_.copy(QRect(QPoint(cell * cellSize_.width(), 0), cellSize_));
    }
    return kept;
}

QPixmap PictureClip::Cell(int cell) const {
    return QPixmap::fromImage(CellImage(cell));
}

} // namespace kv::shell
