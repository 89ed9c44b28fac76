#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace kv::shell {
class FM1;
}
namespace kv::image {
class ImageMan;
}
namespace kv::play {
class frmIM;
} // namespace kv::play
namespace kv::imaging {
class ImageWindowCommands;
class Palette;
} // namespace kv::imaging

namespace kv::app {

class Session;

// The image window's menus, the print dialog and the palette window connected to the main
// window: its print command and palette item, the process-wide colour choices, the help.
class ImagingWiring {
public:
    // `previewImage` is the main window's preview control.
    ImagingWiring(Session& session, shell::FM1& window, image::ImageMan& previewImage,
                  play::frmIM& imageWindow);
    ~ImagingWiring();

    // The single-picture Save As of the image window (the item is absent while it is empty).
    void SetSaveAs(std::function<void()> saveAs);
    imaging::ImageWindowCommands& Commands() { return *commands_; }
    imaging::Palette& PaletteWindow() { return *palette_; }

    // The picture shown now: the image window's while it holds the element, else the main
    // window's preview; null when no picture is shown.
    image::ImageMan* ShownImage() const;
    // "Print Image" for the picture shown.
    void PrintShownImage();

private:
    void PaletteChosen(bool on);
    void ShowPaletteChecks(bool on);

    Session& session_;
    shell::FM1& window_;
    image::ImageMan& previewImage_;
    play::frmIM& imageWindow_;
    std::unique_ptr<imaging::Palette> palette_;
    imaging::ImageWindowCommands* commands_ = nullptr; // a child of the image window
};

} // namespace kv::app
