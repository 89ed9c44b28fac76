/*
 * Cuts an SVG strip into cell images and keeps what it has drawn. Load reads at once, while
 * LoadOnFirstUse notes the path and leaves Read to the first CellCount or CellImage call. Read
 * takes a drawing begun by DrawStripAhead when there is one, and otherwise keeps a renderer that
 * CellImage uses once. From then on cells are cut from the kept image.
 */
#include "shell/pictures/PictureClip.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <future>
#include <map>

namespace kv::shell {

namespace {

struct StripDrawing {
    QImage strip; // null when the file did not load
};

// The whole drawing at its own size.
StripDrawing DrawStrip(QSvgRenderer& renderer) {
    StripDrawing drawing;
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the drawing goes over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
    painter.end();
    drawing.strip = std::move(image);
    return drawing;
}

// Drawings begun ahead, by file; only the thread of the windows reaches this.
std::map<QString, std::future<StripDrawing>>& DrawingsAhead() {
    // At process end the futures' destructors wait for drawings still running, because std::async
    // made them.
    static std::map<QString, std::future<StripDrawing>> drawings;
    return drawings;
}

} // namespace

void DrawStripAhead(const QString& svgPath) {
    auto& drawings = DrawingsAhead();
    if (drawings.count(svgPath) != 0) {
        return;
    }
    drawings[svgPath] = std::async(std::launch::async, [svgPath] {
        QSvgRenderer renderer(svgPath);
        return renderer.isValid() && !renderer.defaultSize().isEmpty() ? DrawStrip(renderer)
                                                                       : StripDrawing{};
    });
}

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

// Everything derived from the old file is cleared first, so each false return leaves an empty
// strip with no cells.
bool PictureClip::Read(const QString& svgPath) const {
    waitingPath_.clear();
    renderer_.reset();
    strip_ = QImage();
    cells_.clear();
    stripSize_ = QSize();
    if (svgPath.isEmpty() || cellSize_.isEmpty()) {
        return false;
    }
    if (const auto ahead = DrawingsAhead().find(svgPath); ahead != DrawingsAhead().end()) {
        // get() waits when the drawing is still under way and works only once per future, hence
        // the erase.
        StripDrawing drawing = ahead->second.get();
        DrawingsAhead().erase(ahead);
        const QSize size = drawing.strip.size();
        // The height must match the cell exactly, while the width need only hold one cell.
        if (drawing.strip.isNull() || size.height() != cellSize_.height() ||
            size.width() < cellSize_.width()) {
            return false;
        }
        strip_ = std::move(drawing.strip);
        stripSize_ = size;
        cells_.resize(static_cast<std::size_t>(CellCount()));
        return true;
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
    // Read clears waitingPath_, so the path is copied first; that clearing also means a failed
    // file is tried and reported once.
    const QString path = waitingPath_;
    if (!Read(path)) {
        std::fprintf(stderr, "kestrelvista95: the pictures in %s did not load\n",
                     qUtf8Printable(path));
    }
}

int PictureClip::CellCount() const {
    LoadIfWaiting();
    if (stripSize_.isEmpty() || cellSize_.width() <= 0) {
        return 0;
    }
    // A strip 100 wide with cells 24 wide has 4 cells, and the last 4 pixels belong to none.
    return stripSize_.width() / cellSize_.width();
}

QImage PictureClip::CellImage(int cell) const {
    // CellCount reads a waiting file, so past this check either strip_ or renderer_ is set.
    if (cell < 0 || cell >= CellCount()) {
        return {};
    }
    if (strip_.isNull()) {
        // The whole drawing, once: drawing it again for every cell costs a window's start more
        // than anything else it paints.
        strip_ = DrawStrip(*renderer_).strip;
        renderer_.reset();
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
