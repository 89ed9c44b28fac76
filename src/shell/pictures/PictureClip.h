#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kv::shell {

// A picture strip: one row of equal cells, addressed by cell number from 0. The strip is an
// SVG drawing rendered once at its own size; a cell is cut out of that rendering.
class PictureClip {
public:
    PictureClip() = default;
    // False (and an empty strip) when the file does not load.
    bool Load(const QString& svgPath, QSize cellSize);

    int CellCount() const;
    QSize CellSize() const { return cellSize_; }
    // A null image for a cell the strip does not have.
    QImage CellImage(int cell) const;
    QPixmap Cell(int cell) const;

private:
    QImage strip_;
    QSize cellSize_;
};

} // namespace kv::shell
