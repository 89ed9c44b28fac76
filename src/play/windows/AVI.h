#pragma once

#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "play/windows/ViewerPanels.h"
#include "play/windows/ViewerParts.h"
#include "play/windows/ViewerWindow.h"

namespace kv::play {

// The video window: an AVI video in `AVIplyr` or a movie in `QTMovie1`, with the position
// slider in `PanCntl(0)` and the transport strip, the frame label and the info and return
// buttons in `PanCntl(1)`.
class AVI final : public ViewerWindow {
    Q_OBJECT
public:
    explicit AVI(const PictureStrips& pictures, QWidget* parent = nullptr);

    media::MCIWND* AVIplyr = nullptr;
    media::QTMovie* QTMovie1 = nullptr;
    std::array<QFrame*, 2> PanCntl{};
    TransportStrip* Strip = nullptr; // `CmdCntrl(0..5)` and `Sld_MCI`
    QLabel* Label1 = nullptr;
    PictureButton* CmdInfo = nullptr;
    PictureButton* CmdKV = nullptr;

    // Opens `path` in the video player ("Open", the file name, "set time format frames"),
    // lays the window out around a frame of `frameSize` and shows it stopped at frame 0.
    // False, with the window hidden, when the device does not open.
    bool OpenVideo(const QByteArray& path, QSize frameSize, const CaptionParts& caption,
                   const ViewerContext& context);
    // Shows the movie of `path` in the movie control (given the file when it does not hold it
    // yet) at `movieSize`; a panorama movie shows "QuickTime VR" and no slider.
    bool OpenMovie(const QByteArray& path, QSize movieSize, bool panorama,
                   const CaptionParts& caption, const ViewerContext& context);

    // `DisplayName` & " - [" & `PlayState` & "]".
    void SetCaption(const CaptionParts& caption);
    // The info button: enabled (cell 0) or greyed and disabled (cell 2).
    void SetInfoEnabled(bool enabled);

signals:
    // `CmdInfo`: the element's information in the main window.
    void InfoRequested();
    // `CmdKV`: the main window to the front (and the element paused when it shows a file).
    void ReturnRequested();

private:
    void LayOut(QSize element, VideoElement kind, const ViewerContext& context);
};

} // namespace kv::play
