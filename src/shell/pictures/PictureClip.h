#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QSvgRenderer;

namespace kv::shell {

// A picture strip: one row of equal cells, addressed by cell number from 0. The strip is an
// SVG drawing; a cell is drawn the first time it is asked for and kept, so a window's start
// pays only for the pictures it shows.
class PictureClip {
public:
    PictureClip();
    ~PictureClip();
    PictureClip(PictureClip&&) noexcept;
    PictureClip& operator=(PictureClip&&) noexcept;

    // False (and an empty strip) when the file does not load.
    bool Load(const QString& svgPath, QSize cellSize);

    int CellCount() const;
    QSize CellSize() const { return cellSize_; }
    // A null image for a cell the strip does not have.
    QImage CellImage(int cell) const;
    QPixmap Cell(int cell) const;

private:
    std::unique_ptr<QSvgRenderer> renderer_;
    QSize stripSize_;
    QSize cellSize_;
    mutable std::vector<QImage> cells_;
};

} // namespace kv::shell
