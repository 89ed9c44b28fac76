// The image routine bound to the panel and the image control.
#include "info/ImageInfo.h"
#include "info/InfoPanel.h"
#include "platform/image/ImageMan.h"

#include <QLabel>
#include <sys/stat.h>

namespace kv::info {

namespace {

// Compares the names first, so identical paths cost no file system call, and only then the files
// behind them. A control with nothing loaded, or whose picture has no file name, holds no file.
bool HoldsFile(const image::ImageMan& control, const QByteArray& path) {
    if (!control.IsLoaded() || control.FileName().isEmpty()) {
        return false;
    }
    if (control.FileName() == path) {
        return true;
    }
    // Two names of one file (a link, "..") still hold the same picture.
    struct stat held {};
    struct stat asked {};
    // Both calls must succeed before the numbers are compared: two structures left zeroed by
    // failed calls would agree on device and inode and pass for one file.
    return ::stat(control.FileName().constData(), &held) == 0 &&
           ::stat(path.constData(), &asked) == 0 && held.st_dev == asked.st_dev &&
           held.st_ino == asked.st_ino;
}

} // namespace

ImageInfoFacts ImageInfoFactsOf(const image::ImageMan& control, int typeNumber) {
    ImageInfoFacts facts;
    facts.ImageTypeNumber = typeNumber;
    facts.colours = control.NumColors();
    facts.width = control.PixelWidth();
    facts.height = control.PixelHeight();
    facts.pages = control.PageCount();
    facts.xDpi = control.XResolution();
    facts.yDpi = control.YResolution();
    facts.bmpCompression = control.BmpCompression();
    return facts;
}

InfoRoutine ImageInfoRoutine(InfoPanel& panel, std::function<const image::ImageMan*()> control,
                             std::function<std::optional<QSize>()> pictureBox) {
    // The panel is captured by reference, so it must outlive the returned routine. The callbacks
    // are moved in and asked during a fill, not here, so a fill works with the picture shown at
    // that moment.
    return [&panel, control = std::move(control),
            pictureBox = std::move(pictureBox)](InfoLines& lines, const CurrentFileNames& names) {
        const QByteArray& path = names.CurrentFullPath;
        const QString typeName = NameForType(path);
        std::optional<InfoOutcome> outcome;
        const image::ImageMan* shown = control ? control() : nullptr;
        if (shown && HoldsFile(*shown, path)) {
            outcome = ShowImageInfo(
                lines, ImageInfoFactsOf(*shown, ImageTypeNumberOf(typeName, shown->Kind())));
        } else if (const std::optional<QSize> box = pictureBox ? pictureBox() : std::nullopt) {
            // The control does not hold the file, but a picture box size is at hand: the facts
            // come from that size and the file is not loaded.
            outcome = ShowImageInfo(lines, PictureBoxFacts(ImageTypeNumberOf(typeName), *box));
        } else {
            outcome = ShowImageInfoOfFile(lines, path, &image::ImageFile::LoadBytes);
        }
        // Without an outcome the panel is left as it stands.
        if (outcome) {
            ApplyInfoOutcome(panel, *outcome);
        }
    };
}

void ShowImageSummary(QLabel& Label2, const image::ImageMan& control, int ImageTypeNumber,
                      bool ImageEdited, int pictureDepth) {
    ImageSummaryFacts facts;
    facts.width = control.PixelWidth();
    facts.height = control.PixelHeight();
    facts.colours = control.NumColors();
    facts.ImageTypeNumber = ImageTypeNumber;
    facts.pictureDepth = pictureDepth;
    Label2.setText(ImageSummaryText(facts, ImageEdited));
    Label2.setVisible(true);
}

} // namespace kv::info
