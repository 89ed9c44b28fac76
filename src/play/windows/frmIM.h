#pragma once

#include "platform/image/ImageMan.h"
#include "play/windows/ViewerParts.h"
#include "play/windows/ViewerWindow.h"

#include <QFrame>
#include <QLabel>

class QMenuBar;

namespace kv::play {

// How the image window opens a picture: the three colour choices of its menus and whether
// the kind is drawn rather than stored as pixels (EPS, WMF, WPG).
struct ImageOpenOptions {
    int reduce = 0;
    int increase = 0;
    int dither = 0;
    bool drawnKind = false;
};

// The image window as the player opens it: the status panel `MainPan` with `Label1`
// (coordinates) and `Label2` (size) above the image control `ImageMan1`. Its menus come with
// the image window's own commands, which give the window its menu bar.
class frmIM final : public ViewerWindow {
    Q_OBJECT
public:
    explicit frmIM(QWidget* parent = nullptr);

    QFrame* MainPan = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    image::ImageMan* ImageMan1 = nullptr;

    static constexpr int kStatusPanelHeight = 20;

    // Loads `path` into `ImageMan1`; on success applies the choices, zoom 100, sizes the
    // window around the picture, centres it, captions it "Image - " & `displayName` and shows
    // it. The control's status: 101 when shown, else its error number (the window stays
    // hidden, `ImageMan1->ErrorText()` says why).
    int OpenImage(const QByteArray& path, const QString& displayName,
                  const ImageOpenOptions& options, const ViewerContext& context);

    // Hiding the window also drops the automatic scaling.
    void Unload() override;

    // The menus above the status panel; the window is sized around them.
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const { return menuBar_; }
    // Sizes the window around the picture at the control's zoom within the screen of the last
    // open (scroll bars when it does not fit) and centres it.
    void FitImageWindow();
    // What the last open was given.
    const QByteArray& ImagePath() const { return imagePath_; }
    const ImageOpenOptions& OpenOptions() const { return openOptions_; }
    QSize ScreenSize() const { return context_.screen.screen; }

signals:
    // A picture was opened and the window shown.
    void ImageOpened();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int MenuHeight(int width) const;
    void PlaceControls(QSize client);

    bool layoutBusy_ = false;
    QMenuBar* menuBar_ = nullptr;
    QByteArray imagePath_;
    ImageOpenOptions openOptions_;
    ViewerContext context_;
};

} // namespace kv::play
