/*
 * Shows a still picture in a scrollable Qt widget and turns, mirrors, inverts, recolours, copies,
 * saves and prints it. Pictures from files, memory or a QImage pass through TakeLoad, which
 * replaces base_ and facts_ and drops earlier edits, while a failed load ends in Fail. Geometry
 * changes are worked into base_; a colour change is computed from base_ into shown_. A file may
 * first be decoded small for a preview, so colour changes, copying, saving and printing call
 * EnsureFullPicture first. Sizes, selection and mouse positions count in the file's full-size
 * pixels even during a preview. Whatever alters the pixels must finish with PictureChanged, which
 * drops the cached images.
 */
#include "platform/image/ImageMan.h"

#include "platform/image/ImageSaver.h"
#include "platform/image/QtPixmaps.h"
#include "platform/image/pixels/ColourIncrease.h"
#include "platform/image/pixels/ColourReduction.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace kv::image {

// Returns where the whole picture lies in view coordinates, which may reach outside the view. Mode
// 2 stretches to the view, mode 1 fits with the aspect ratio kept, and other values use zoom and
// scroll. An empty picture or view gives an empty rectangle.
QRect ImageDisplayRect(QSize picture, QSize view, int scaleMode, int zoomPercent, QPoint scroll) {
    if (picture.isEmpty() || view.isEmpty()) {
        return {};
    }
    if (scaleMode == 2) {
        return QRect(QPoint(0, 0), view);
    }
    if (scaleMode == 1) {
        // The tighter side decides: a 4000x3000 picture in an 800x800 view gets min(0.2, 0.267) =
        // 0.2, so 800x600 placed at (0, 100). Small pictures are enlarged by the same rule.
        const double scale = std::min(static_cast<double>(view.width()) / picture.width(),
                                      static_cast<double>(view.height()) / picture.height());
        // At least one pixel, or a very thin picture would round to nothing: 10000x1 in a view 100
        // wide scales to a height of 0.01.
        const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
        return QRect((view.width() - width) / 2, (view.height() - height) / 2, width, height);
    }
    const int zoom = std::max(1, zoomPercent);
    // Multiplied in 64 bits before dividing, so a large side at a high zoom does not overflow int.
    // UpdateScrollBars uses the same formula; the two must agree or the scroll range will not
    // match the drawn size.
    const int width =
        std::max<int>(1, static_cast<int>(std::int64_t{picture.width()} * zoom / 100));
    const int height =
        std::max<int>(1, static_cast<int>(std::int64_t{picture.height()} * zoom / 100));
    return QRect(-scroll.x(), -scroll.y(), width, height);
}

// Converts twips, 1440 to the inch, to device pixels. At 600 dpi, left 1440, top -1440, right
// 4320, bottom -2880 becomes x 600, y 600, width 1200, height 600.
QRect PrintRectToDevice(int left, int top, int right, int bottom, double dpiX, double dpiY) {
    const double x1 = left * dpiX / 1440.0;
    const double x2 = right * dpiX / 1440.0;
    // Twips run upwards on the page; device pixels run down from the top.
    const double y1 = -top * dpiY / 1440.0;
    const double y2 = -bottom * dpiY / 1440.0;
    // Taking the minimum and the absolute difference lets the corners come in either order.
    const int x = static_cast<int>(std::lround(std::min(x1, x2)));
    const int y = static_cast<int>(std::lround(std::min(y1, y2)));
    const int width = static_cast<int>(std::lround(std::abs(x2 - x1)));
    const int height = static_cast<int>(std::lround(std::abs(y2 - y1)));
    return QRect(x, y, width, height);
}

// The scroll bars stay hidden until SetScrollBars turns them on. Mouse tracking makes
// mouseMoveEvent, and so PictureMouseMoved, fire without a button held down.
ImageMan::ImageMan(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("ImageMan1");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
}

ImageMan::~ImageMan() = default;

// Makes the file the only source for later rereads: clearing memoryBytes_ matters because SetPage
// prefers those bytes over the file name. An empty path just unloads.
void ImageMan::SetFileName(const QByteArray& path) {
    fileName_ = path;
    memoryBytes_.clear();
    if (path.isEmpty()) {
        Unload();
        return;
    }
    LoadRequest request;
    // With a preview size set, a JPEG may come back smaller than the file's picture; scaled_ then
    // remembers that the full pixels are still to be read.
    if (previewSize_.isValid() && !previewSize_.isEmpty()) {
        request.viewWidth = previewSize_.width();
        request.viewHeight = previewSize_.height();
    }
    TakeLoad(ImageFile::Load(path.toStdString(), request));
}

// Takes a ready-made picture that has no file or bytes behind it, so the facts are filled in here
// from the pixmap. They must be read before the pixmap is moved into the result.
bool ImageMan::LoadPicture(const QImage& picture) {
    fileName_.clear();
    memoryBytes_.clear();
    std::optional<Pixmap> pixmap = PixmapFromQImage(picture);
    if (!pixmap) {
        Fail(ImageError{ImageErrorCode::NoImage, "ImageMan No picture to show"});
        return false;
    }
    ImageLoadResult result;
    ImageFacts& facts = result.image.facts;
    facts.width = pixmap->Width();
    facts.height = pixmap->Height();
    facts.bitsPerPixel = pixmap->BitsPerPixel();
    if (pixmap->IsIndexed()) {
        int bits = 1;
        // Finds the smallest depth from 1 to 8 bits that holds the palette: 20 entries need 5
        // bits, since 16 is too few and 32 is enough.
        while (bits < 8 && (1 << bits) < pixmap->PaletteSize()) {
            ++bits;
        }
        facts.bitsPerPixel = bits;
    }
    // One inch is 0.0254 metres, so 3780 dots per metre become 96 dpi.
    facts.xDpi = static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
    facts.yDpi = static_cast<int>(std::lround(picture.dotsPerMeterY() * 0.0254));
    result.image.pixmap = std::move(*pixmap);
    return TakeLoad(std::move(result));
}

// Keeps its own copy of the bytes and the extension so that SetPage can decode another page later.
// The preview size is not applied here, so no reread at full size is needed.
bool ImageMan::LoadBytes(std::span<const std::uint8_t> bytes, const QString& extension) {
    fileName_.clear();
    memoryBytes_.assign(bytes.begin(), bytes.end());
    memoryExtension_ = extension;
    return TakeLoad(ImageFile::LoadBytes(memoryBytes_, extension.toStdString()));
}

// Resets the picture, its edits and the error state. The file name, the memory bytes and view
// settings such as zoom and scale mode are left alone.
void ImageMan::Unload() {
    facts_ = ImageFacts{};
    base_ = Pixmap();
    shown_ = Pixmap();
    ops_.clear();
    scaled_ = swapped_ = inverted_ = coloured_ = false;
    reduction_ = increase_ = 0;
    selection_ = QRect();
    status_ = 0;
    errorText_.clear();
    PictureChanged();
}

// Installs a finished load, or passes its error to Fail. Edits, colour choices and the selection
// belong to the old picture and are reset. PictureChanged comes last because it works out the
// scroll ranges from the new facts.
bool ImageMan::TakeLoad(ImageLoadResult result) {
    if (!result.Ok()) {
        Fail(result.error);
        return false;
    }
    facts_ = result.image.facts;
    scaled_ = result.image.scaled;
    base_ = std::move(result.image.pixmap);
    shown_ = Pixmap();
    ops_.clear();
    swapped_ = inverted_ = coloured_ = false;
    reduction_ = increase_ = 0;
    selection_ = QRect();
    status_ = kLoaded;
    errorText_.clear();
    PictureChanged();
    return true;
}

// A failed load leaves no picture behind, not even the previous one. The status and text are set
// after Unload, which would otherwise reset them.
void ImageMan::Fail(const ImageError& error) {
    const QByteArray path = fileName_;
    Unload();
    fileName_ = path;
    status_ = static_cast<int>(error.code);
    errorText_ = QString::fromStdString(error.text);
}

// The file's stored depth counts until a colour change is in force: an 8-bit file gives 256
// whatever its pixels use. After that shown_ is asked instead.
std::uint64_t ImageMan::NumColors() const {
    if (!IsLoaded()) {
        return 0;
    }
    return coloured_ ? shown_.ColourCount() : facts_.Colours();
}

// Comes from the facts and not from the pixmap, so a 4000x3000 file decoded at 1000x750 still
// reports 4000. swapped_ is set after an odd number of quarter turns, and the width is then 3000.
int ImageMan::PixelWidth() const {
    return IsLoaded() ? (swapped_ ? facts_.height : facts_.width) : 0;
}

int ImageMan::PixelHeight() const {
    return IsLoaded() ? (swapped_ ? facts_.width : facts_.height) : 0;
}

// The two resolutions change places with the sides, so SaveAs passes on values that match the
// turned picture.
int ImageMan::XResolution() const {
    return IsLoaded() ? (swapped_ ? facts_.yDpi : facts_.xDpi) : 0;
}

int ImageMan::YResolution() const {
    return IsLoaded() ? (swapped_ ? facts_.xDpi : facts_.yDpi) : 0;
}

int ImageMan::PaletteSize() const {
    return Shown().IsIndexed() ? Shown().PaletteSize() : 0;
}

// PaletteSize is 0 for a picture without a palette, so the range check covers that case too and
// gives black.
QRgb ImageMan::PaletteEntry(int index) const {
    if (index < 0 || index >= PaletteSize()) {
        return qRgb(0, 0, 0);
    }
    const Rgb c = Shown().Palette()[static_cast<std::size_t>(index)];
    return qRgb(c.r, c.g, c.b);
}

// Decodes another page from the memory bytes if there are any, otherwise from the file. Asking for
// the current page succeeds without a reload and keeps the edits; any other page goes through
// TakeLoad, which drops them, and a failed decode unloads the picture.
bool ImageMan::SetPage(int page) {
    if (!IsLoaded() || page < 1 || page > facts_.pages) {
        return false;
    }
    if (page == facts_.page) {
        return true;
    }
    LoadRequest request;
    request.page = page;
    if (!memoryBytes_.empty()) {
        return TakeLoad(
            ImageFile::LoadBytes(memoryBytes_, memoryExtension_.toStdString(), request));
    }
    if (fileName_.isEmpty()) {
        return false;
    }
    if (previewSize_.isValid() && !previewSize_.isEmpty()) {
        request.viewWidth = previewSize_.width();
        request.viewHeight = previewSize_.height();
    }
    return TakeLoad(ImageFile::Load(fileName_.toStdString(), request));
}

void ImageMan::SetZoom(int percent) {
    // The lower bound of 1 matters beyond drawing: ScrollPosition divides by zoom_.
    zoom_ = std::clamp(percent, 1, 10000);
    UpdateScrollBars();
    viewport()->update();
}

void ImageMan::SetScaleMode(int mode) {
    if (mode < 0 || mode > 2) {
        return;
    }
    scaleMode_ = mode;
    UpdateScrollBars();
    viewport()->update();
}

// Takes picture pixels at zoom 100 and turns them into scroll bar units: x 300 at zoom 200 sets
// the bar to 600. The ranges are refreshed first because setValue clamps to them. In modes 1 and 2
// the range is 0 to 0, so the position stays at 0.
void ImageMan::SetScrollPosition(QPoint picturePosition) {
    UpdateScrollBars();
    horizontalScrollBar()->setValue(
        static_cast<int>(std::int64_t{picturePosition.x()} * zoom_ / 100));
    verticalScrollBar()->setValue(
        static_cast<int>(std::int64_t{picturePosition.y()} * zoom_ / 100));
    viewport()->update();
}

// The inverse of SetScrollPosition, rounded down: at zoom 33, x 10 sets the bar to 3 and reads
// back as 9.
QPoint ImageMan::ScrollPosition() const {
    return QPoint(static_cast<int>(std::int64_t{horizontalScrollBar()->value()} * 100 / zoom_),
                  static_cast<int>(std::int64_t{verticalScrollBar()->value()} * 100 / zoom_));
}

void ImageMan::SetScrollBars(bool on) {
    scrollBars_ = on;
    // Turning the bars off only hides them. Their ranges are still kept up to date, so
    // SetScrollPosition goes on working.
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    UpdateScrollBars();
}

QRect ImageMan::DisplayRect() const {
    return ImageDisplayRect(QSize(PixelWidth(), PixelHeight()), viewport()->size(), scaleMode_,
                            zoom_,
                            QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

// Scales a view point by picture size over displayed size: with 4000 pixels shown 800 wide from x
// 0, view x 200 is picture x 1000. Points beside the picture are not clamped, so results can be
// negative or past the edge. With nothing to show the answer is (0, 0).
QPoint ImageMan::ViewToPicture(QPoint viewPoint) const {
    const QRect rect = DisplayRect();
    if (rect.isEmpty()) {
        return {};
    }
    const auto x = std::int64_t{viewPoint.x() - rect.x()} * PixelWidth() / rect.width();
    const auto y = std::int64_t{viewPoint.y() - rect.y()} * PixelHeight() / rect.height();
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

// Only stores the choice; the picture keeps its look until ApplyColour next runs with a reduction.
bool ImageMan::SetDitherMethod(int method) {
    if (!DitherMethodFromChoice(method)) {
        return false;
    }
    dither_ = method;
    return true;
}

// A bad choice is refused before the possibly slow full read. Reduction and increase exclude each
// other, so setting one clears the other.
bool ImageMan::SetColourReduction(int reduction) {
    if (!ColourReductionFromChoice(reduction)) {
        return false;
    }
    if (!EnsureFullPicture()) {
        return false;
    }
    reduction_ = reduction;
    increase_ = 0;
    return ApplyColour();
}

bool ImageMan::SetColourIncrease(int increase) {
    if (!ColourIncreaseFromChoice(increase)) {
        return false;
    }
    if (!EnsureFullPicture()) {
        return false;
    }
    increase_ = increase;
    reduction_ = 0;
    return ApplyColour();
}

// Starts from base_ each time, so one colour choice replaces the last instead of adding to it.
// base_ already carries the turns and inversions, so these need no replay. With neither choice
// set, shown_ is emptied and the uncoloured picture returns.
bool ImageMan::ApplyColour() {
    if (!IsLoaded()) {
        return false;
    }
    bool ok = true;
    if (reduction_ != 0) {
        PixmapResult reduced = ReduceColours(base_, reduction_, dither_);
        ok = reduced.Ok();
        if (ok) {
            shown_ = std::move(reduced).Value();
            coloured_ = true;
        }
    } else if (increase_ != 0) {
        PixmapResult increased = IncreaseColours(base_, increase_);
        if (increased.Ok()) {
            shown_ = std::move(increased).Value();
            coloured_ = true;
        } else {
            // The picture already has that many colours: it stays as it is.
            ok = increased.Error() == PixelError::NotAnIncrease;
            shown_ = Pixmap();
            coloured_ = false;
        }
    } else {
        shown_ = Pixmap();
        coloured_ = false;
    }
    PictureChanged();
    return ok;
}

// Applies one operation to base_, and to shown_ as well when a colour change is in force. `record`
// adds it to ops_, the list that EnsureFullPicture replays on the full-size picture; an unrecorded
// operation would be lost there.
bool ImageMan::ApplyGeometry(GeometryOp op, bool record) {
    if (!IsLoaded()) {
        return false;
    }
    auto apply = [op](const Pixmap& pixmap) -> std::optional<Pixmap> {
        switch (op) {
        case GeometryOp::Rotate90:
        case GeometryOp::Rotate180:
        case GeometryOp::Rotate270: {
            const int degrees = op == GeometryOp::Rotate90    ? 90
                                : op == GeometryOp::Rotate180 ? 180
                                                              : 270;
            PixmapResult turned = Rotate(pixmap, degrees);
            if (!turned.Ok()) {
                return std::nullopt;
            }
            return std::move(turned).Value();
        }
        case GeometryOp::MirrorH:
            return Mirror(pixmap, MirrorAxis::Horizontal);
        case GeometryOp::MirrorV:
            return Mirror(pixmap, MirrorAxis::Vertical);
        case GeometryOp::Invert:
            return kv::image::Invert(pixmap);
        }
        return std::nullopt;
    };
    std::optional<Pixmap> newBase = apply(base_);
    if (!newBase) {
        return false;
    }
    // Both new pixmaps are made before either is stored, so a failure leaves the two in step and
    // unchanged.
    if (coloured_) {
        std::optional<Pixmap> newShown = apply(shown_);
        if (!newShown) {
            return false;
        }
        shown_ = std::move(*newShown);
        base_ = std::move(*newBase);
    } else {
        base_ = std::move(*newBase);
        shown_ = Pixmap();
    }
    // Only quarter turns exchange width and height; half turns and mirrors keep them.
    if (op == GeometryOp::Rotate90 || op == GeometryOp::Rotate270) {
        swapped_ = !swapped_;
    }
    if (op == GeometryOp::Invert) {
        inverted_ = !inverted_;
    }
    if (record) {
        ops_.push_back(op);
    }
    selection_ = QRect();
    PictureChanged();
    return true;
}

// Each call turns the picture further from how it stands now: 90 twice makes 180. Other angles, 0
// included, are refused.
bool ImageMan::SetRotation(int degrees) {
    switch (degrees) {
    case 90:
        return ApplyGeometry(GeometryOp::Rotate90, true);
    case 180:
        return ApplyGeometry(GeometryOp::Rotate180, true);
    case 270:
        return ApplyGeometry(GeometryOp::Rotate270, true);
    default:
        return false;
    }
}

bool ImageMan::SetMirror(int mirror) {
    if (mirror == 1) {
        return ApplyGeometry(GeometryOp::MirrorH, true);
    }
    if (mirror == 0) {
        return ApplyGeometry(GeometryOp::MirrorV, true);
    }
    return false;
}

// Unlike rotation and mirroring this sets a state: asking for the state already in force changes
// nothing and only reports whether a picture is loaded.
bool ImageMan::SetInvert(int invert) {
    if (invert != 0 && invert != 1) {
        return false;
    }
    if ((invert == 1) == inverted_) {
        return IsLoaded();
    }
    return ApplyGeometry(GeometryOp::Invert, true);
}

// Returns at once if the pixels are already full size. Otherwise it rereads the same page without
// a view size and rebuilds the edits; if the read fails, the preview and its edits stay as they
// were.
bool ImageMan::EnsureFullPicture() {
    if (!scaled_) {
        return IsLoaded();
    }
    // The preview decode was small: read the whole picture and redo what was done to it.
    const std::vector<GeometryOp> ops = ops_;
    const int reduction = reduction_;
    const int increase = increase_;
    const QRect selection = selection_;
    LoadRequest request;
    request.page = facts_.page;
    ImageLoadResult full = ImageFile::Load(fileName_.toStdString(), request);
    if (!full.Ok()) {
        return false;
    }
    base_ = std::move(full.image.pixmap);
    shown_ = Pixmap();
    scaled_ = false;
    // The replay toggles these flags again, so they must start from false. facts_ is kept, as it
    // already describes the full-size file.
    swapped_ = inverted_ = coloured_ = false;
    ops_.clear();
    for (GeometryOp op : ops) {
        // Appends to ops_ again, which is why the loop runs over a copy.
        ApplyGeometry(op, true);
    }
    reduction_ = reduction;
    increase_ = increase;
    // ApplyGeometry clears the selection on each step, so it is put back here. It still fits
    // because it was held in full-size coordinates all along.
    selection_ = selection;
    return ApplyColour();
}

void ImageMan::SetSelection(QRect pictureRect) {
    // Normalizing allows a rectangle dragged in any direction, and the intersection keeps it
    // inside the picture. With no picture loaded the selection ends up empty.
    selection_ = pictureRect.normalized().intersected(QRect(0, 0, PixelWidth(), PixelHeight()));
    viewport()->update();
}

bool ImageMan::CopyToClipboard() {
    if (!EnsureFullPicture()) {
        return false;
    }
    QImage image;
    if (!selection_.isEmpty()) {
        // The selection can be used as pixel positions only because EnsureFullPicture has run; on
        // a preview pixmap the coordinates would not match.
        PixmapResult region = Crop(Shown(), PixelRect{selection_.x(), selection_.y(),
                                                      selection_.width(), selection_.height()});
        if (!region.Ok()) {
            return false;
        }
        image = QImageFromPixmap(region.Value());
    } else {
        image = ShownImage();
    }
    // Format_RGB32 carries no alpha channel, so transparency does not reach the clipboard.
    QGuiApplication::clipboard()->setImage(image.convertToFormat(QImage::Format_RGB32));
    return true;
}

// Saves the picture as shown, edits included. The outcome goes into saveError_ and saveErrorText_,
// apart from status_, so a failed save does not disturb the loaded picture.
bool ImageMan::SaveAs(const QByteArray& target) {
    saveError_ = 0;
    saveErrorText_.clear();
    if (!EnsureFullPicture()) {
        saveError_ = static_cast<int>(ImageErrorCode::NoImage);
        saveErrorText_ = "ImageMan No image to save";
        return false;
    }
    SaveRequest request;
    request.target = target.toStdString();
    request.jpegQuality = jpegQuality_;
    request.overwritePrompt = overwritePrompt_;
    request.options = saveOptions_.toStdString();
    request.xDpi = XResolution();
    request.yDpi = YResolution();
    // The callback is passed on only if one is set; the wrapper just converts the name's string
    // type.
    if (ask_) {
        request.askOverwrite = [this](const std::string& name) {
            return ask_(QByteArray::fromStdString(name));
        };
    }
    const ImageError error = SaveImage(Shown(), request);
    saveError_ = static_cast<int>(error.code);
    saveErrorText_ = QString::fromStdString(error.text);
    return !error;
}

void ImageMan::SetPrintRect(int left, int top, int right, int bottom) {
    printRect_[0] = left;
    printRect_[1] = top;
    printRect_[2] = right;
    printRect_[3] = bottom;
}

// Draws the whole picture, whatever is selected, stretched to the print rectangle without keeping
// its aspect ratio. The painter must already be active, because its device supplies the dpi for
// the conversion.
bool ImageMan::Print(QPainter& painter) {
    if (!painter.isActive() || !EnsureFullPicture()) {
        return false;
    }
    QPaintDevice* device = painter.device();
    const QRect target =
        PrintRectToDevice(printRect_[0], printRect_[1], printRect_[2], printRect_[3],
                          device->logicalDpiX(), device->logicalDpiY());
    if (target.isEmpty()) {
        return false;
    }
    // Saving and restoring keeps the smoothing hint from leaking into the caller's further
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, ShownImage());
    painter.restore();
    return true;
}

void ImageMan::Refresh() {
    UpdateScrollBars();
    viewport()->update();
}

// Converts on first use and keeps the result until PictureChanged clears it.
QImage ImageMan::ShownImage() const {
    if (shownImage_.isNull() && !Shown().IsEmpty()) {
        shownImage_ = QImageFromPixmap(Shown());
    }
    return shownImage_;
}

// Must follow each change to base_ or shown_. paintEvent checks shrunk_ by size alone, so without
// this reset a changed picture of the same size would be drawn from the old copy.
void ImageMan::PictureChanged() {
    shownImage_ = QImage();
    shrunk_ = QImage();
    UpdateScrollBars();
    viewport()->update();
}

// Only zoom mode scrolls. A 4000-pixel width at zoom 50 is 2000, which in a view 800 wide gives a
// range of 0 to 1200; a picture that fits gets 0 to 0.
void ImageMan::UpdateScrollBars() {
    const QSize view = viewport()->size();
    int width = 0;
    int height = 0;
    if (scaleMode_ == 0 && IsLoaded()) {
        width = static_cast<int>(std::int64_t{PixelWidth()} * zoom_ / 100);
        height = static_cast<int>(std::int64_t{PixelHeight()} * zoom_ / 100);
    }
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void ImageMan::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    if (!IsLoaded()) {
        return;
    }
    const QRect target = DisplayRect();
    const Pixmap& shown = Shown();
    // Compared with the pixmap's real size, not PixelWidth, since a preview may hold fewer pixels
    // than the file. Unless both sides shrink, the picture is drawn directly.
    if (target.width() < shown.Width() && target.height() < shown.Height()) {
        // Shrunk smoothly once per size; an enlarged picture shows its pixels, as a zoom should.
        if (shrunk_.size() != target.size()) {
            shrunk_ =
                ShownImage().scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter.drawImage(target.topLeft(), shrunk_);
    } else {
        // Drawn from the picture's own rows, so only the part in view is converted.
        painter.drawImage(target, QImageViewOfPixmap(shown));
    }
    if (!selection_.isEmpty() && PixelWidth() > 0 && PixelHeight() > 0) {
        // Brings the selection from picture to view units: with 4000 pixels shown 800 wide the
        // factor is 0.2, so a selection at x 400 starts 80 from the picture's left edge.
        const double sx = static_cast<double>(target.width()) / PixelWidth();
        const double sy = static_cast<double>(target.height()) / PixelHeight();
        const QRect frame(target.x() + static_cast<int>(selection_.x() * sx),
                          target.y() + static_cast<int>(selection_.y() * sy),
                          static_cast<int>(selection_.width() * sx),
                          static_cast<int>(selection_.height() * sy));
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
}

void ImageMan::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the view size, so they are worked out again here.
    UpdateScrollBars();
}

// The distances are not needed: the repaint reads the bars' current values through DisplayRect.
void ImageMan::scrollContentsBy(int, int) {
    viewport()->update();
}

// The mouse handlers report positions in picture pixels and leave their meaning to the receiver;
// the selection is not touched here.
void ImageMan::mousePressEvent(QMouseEvent* event) {
    emit PictureMousePressed(ViewToPicture(event->position().toPoint()), event->button());
}

void ImageMan::mouseMoveEvent(QMouseEvent* event) {
    emit PictureMouseMoved(ViewToPicture(event->position().toPoint()));
}

void ImageMan::mouseReleaseEvent(QMouseEvent* event) {
    emit PictureMouseReleased(ViewToPicture(event->position().toPoint()), event->button());
}

} // namespace kv::image
