#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QSvgRenderer;

namespace kv::shell {

// Starts drawing the strip of `svgPath` whole on a thread of its own, for a Load of the same file
// to take instead of drawing it: a start draws its first window's strips while it does other
// work. A drawing no Load takes is dropped when the process ends.
void DrawStripAhead(const QString& svgPath);

// A picture strip: one row of equal cells, addressed by cell number from 0. The strip is an
// SVG drawing; it is drawn whole the first time a cell is asked for and kept, so a window's
// start pays only for the strips it shows, each drawn once.
class PictureClip {
public:
    PictureClip();
    ~PictureClip();
    PictureClip(PictureClip&&) noexcept;
    PictureClip& operator=(PictureClip&&) noexcept;

    // False (and an empty strip) when the file does not load.
    bool Load(const QString& svgPath, QSize cellSize);
    // Reads the file when the strip is first used: false when the file cannot be read; a file
    // that does not load leaves an empty strip then.
    bool LoadOnFirstUse(const QString& svgPath, QSize cellSize);

    int CellCount() const;
    QSize CellSize() const { return cellSize_; }
    // A null image for a cell the strip does not have.
    QImage CellImage(int cell) const;
    QPixmap Cell(int cell) const;

private:
    // The strip's file is read and its cells filled in on first use, hence the const.
    bool Read(const QString& svgPath) const;
    void LoadIfWaiting() const;

    mutable std::unique_ptr<QSvgRenderer> renderer_;
    mutable QSize stripSize_;
    QSize cellSize_;
    mutable QImage strip_;
    mutable std::vector<QImage> cells_;
    mutable QString waitingPath_;
};

} // namespace kv::shell
