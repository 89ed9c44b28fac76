#pragma once

#include "platform/image/ImageFile.h"
#include "platform/image/pixels/Geometry.h"
#include "platform/image/pixels/Pixmap.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace kv::image {

// Where a picture of `picture` pixels is drawn in a view of `view` pixels: scale mode 0 draws
// it at `zoomPercent` from the scroll offset (in view pixels), 1 fits it keeping its aspect
// ratio and centres it, 2 stretches it over the whole view.
QRect ImageDisplayRect(QSize picture, QSize view, int scaleMode, int zoomPercent, QPoint scroll);

// A print rectangle in twips on a page whose y axis points up (top above bottom, positions
// below the page's top negative) as device pixels with y pointing down.
QRect PrintRectToDevice(int left, int top, int right, int bottom, double dpiX, double dpiY);

// The image control: loads a still picture, reports its facts, shows it with zoom, scaling and
// scrolling, changes the shown copy (colours, rotation, mirror, inversion; the file is never
// touched), copies it or a selection to the clipboard, saves it and prints it.
class ImageMan : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kLoaded = 101;

    explicit ImageMan(QWidget* parent = nullptr);
    ~ImageMan() override;

    // Loading. An empty name unloads. The status is 101 after a good load, else the library's
    // error number, with the error text beside it. Paths are bytes as stored.
    void SetFileName(const QByteArray& path);
    QByteArray FileName() const { return fileName_; }
    bool LoadPicture(const QImage& picture);
    bool LoadBytes(std::span<const std::uint8_t> bytes, const QString& extension);
    void Unload();
    int Status() const { return status_; }
    QString ErrorText() const { return errorText_; }
    bool IsLoaded() const { return !Shown().IsEmpty(); }
    // A hint that only a small view is needed (the main window's preview): a JPEG is decoded
    // scaled down; saving, copying and printing still use the whole picture.
    void SetPreviewSize(QSize size) { previewSize_ = size; }

    // Facts of the shown picture.
    std::uint64_t NumColors() const;
    QString NumColorsText() const { return QString::number(NumColors()); }
    int PixelWidth() const;
    int PixelHeight() const;
    int PageCount() const { return IsLoaded() ? facts_.pages : 0; }
    int XResolution() const;
    int YResolution() const;
    int PaletteSize() const;
    QRgb PaletteEntry(int index) const;
    ImageKind Kind() const { return facts_.kind; }
    // 1 RLE8, 2 RLE4 for a run-length BMP, else 0.
    int BmpCompression() const { return IsLoaded() ? facts_.bmpCompression : 0; }
    const ImageFacts& Facts() const { return facts_; }

    // Pages are counted from 1; another page is read from the file.
    bool SetPage(int page);
    int Page() const { return IsLoaded() ? facts_.page : 0; }

    // View.
    void SetZoom(int percent);
    int Zoom() const { return zoom_; }
    void SetScaleMode(int mode);
    int ScaleMode() const { return scaleMode_; }
    void SetScrollPosition(QPoint picturePosition);
    QPoint ScrollPosition() const;
    void SetScrollBars(bool on);
    bool ScrollBars() const { return scrollBars_; }
    QRect DisplayRect() const;
    // A point of the view in picture pixels.
    QPoint ViewToPicture(QPoint viewPoint) const;

    // Colour work on the shown copy: dither 0-3 is used by the next reduction; reduction 0-4
    // and increase 0-3 start from the picture as loaded (with its rotations), 0 returns to it.
    bool SetDitherMethod(int method);
    int DitherMethod() const { return dither_; }
    bool SetColourReduction(int reduction);
    int ColourReduction() const { return reduction_; }
    bool SetColourIncrease(int increase);
    int ColourIncrease() const { return increase_; }

    // Geometry on the shown copy: 90, 180, 270 degrees clockwise; mirror 1 horizontal,
    // 0 vertical; inversion 1 shows the negative, 0 the positive.
    bool SetRotation(int degrees);
    bool SetMirror(int mirror);
    bool SetInvert(int invert);
    int Invert() const { return inverted_ ? 1 : 0; }

    // Selection in picture pixels and the control's own copy: the selection when there is
    // one, else the whole picture.
    void SetSelection(QRect pictureRect);
    QRect Selection() const { return selection_; }
    bool CopyToClipboard();
    // Every loaded picture can be copied by the control itself.
    bool SupportsCopy() const { return IsLoaded(); }

    // Saving.
    void SetJpegQuality(int quality) { jpegQuality_ = quality; }
    int JpegQuality() const { return jpegQuality_; }
    void SetOverwritePrompt(bool on) { overwritePrompt_ = on; }
    bool OverwritePrompt() const { return overwritePrompt_; }
    void SetSaveOptions(const QString& options) { saveOptions_ = options; }
    QString SaveOptions() const { return saveOptions_; }
    // The program's question box; without one a prompted overwrite keeps the file.
    void SetOverwriteAsk(std::function<bool(const QByteArray& target)> ask) {
        ask_ = std::move(ask);
    }
    bool SaveAs(const QByteArray& target);
    // Of the last save: 0 after a good one.
    int SaveError() const { return saveError_; }
    QString SaveErrorText() const { return saveErrorText_; }

    // Printing: the rectangle in twips (y up), then the picture drawn by a painter that is
    // active on the printer.
    void SetPrintRect(int left, int top, int right, int bottom);
    bool Print(QPainter& painter);

    void Refresh();

    const Pixmap& ShownPixmap() const { return Shown(); }
    QImage ShownImage() const;

signals:
    void PictureMousePressed(QPoint picturePoint, Qt::MouseButton button);
    void PictureMouseMoved(QPoint picturePoint);
    void PictureMouseReleased(QPoint picturePoint, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class GeometryOp { Rotate90, Rotate180, Rotate270, MirrorH, MirrorV, Invert };

    const Pixmap& Shown() const { return coloured_ ? shown_ : base_; }
    bool TakeLoad(ImageLoadResult result);
    void Fail(const ImageError& error);
    bool ApplyColour();
    bool ApplyGeometry(GeometryOp op, bool record);
    bool EnsureFullPicture();
    void PictureChanged();
    void UpdateScrollBars();

    QByteArray fileName_;
    std::vector<std::uint8_t> memoryBytes_;
    QString memoryExtension_;
    QSize previewSize_;
    int status_ = 0;
    QString errorText_;

    ImageFacts facts_;
    bool scaled_ = false;
    bool swapped_ = false;
    bool inverted_ = false;
    // True once a colour request made the shown copy differ from the loaded picture.
    bool coloured_ = false;
    // The picture as loaded with the geometry applied, and the coloured copy that is shown
    // instead while `coloured_` (empty otherwise, so an open or a restore copies nothing).
    Pixmap base_;
    Pixmap shown_;
    std::vector<GeometryOp> ops_;
    mutable QImage shownImage_;
    // The shown picture already shrunk to the last drawn size, so repaints do not scale again.
    QImage shrunk_;

    int dither_ = 0;
    int reduction_ = 0;
    int increase_ = 0;

    int zoom_ = 100;
    int scaleMode_ = 0;
    bool scrollBars_ = false;
    QRect selection_;

    int jpegQuality_ = 75;
    bool overwritePrompt_ = false;
    QString saveOptions_;
    std::function<bool(const QByteArray&)> ask_;
    int saveError_ = 0;
    QString saveErrorText_;

    int printRect_[4] = {0, 0, 0, 0};
};

} // namespace kv::image
