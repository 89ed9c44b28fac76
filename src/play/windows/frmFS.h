#pragma once

#include "platform/image/ImageMan.h"
#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/VBAnimation.h"
#include "play/windows/PictureClip.h"
#include "play/windows/ViewerParts.h"
#include "play/windows/ViewerWindow.h"
#include "play/windows/frmCover.h"

#include <QLabel>

namespace kv::play {

// The sound files the full-screen window pictures.
enum class SoundKind { Midi, Wave, Rmi };

// What the full-screen opens are given of the settings.
struct FullScreenSettings {
    int videoFullScreenSize = 0; // 0 (1:1), 1 stretch to fit, 2 keep aspect
    int imageFullScreenSize = 0; // 0 (1:1), 1 keep aspect, 2 stretch to fit
    QByteArray coverPicture;
    int coverMode = 0;
    bool effects = false;
};

// The full-screen window: borderless, in front of its backdrop `frmCover` (its parent), the
// element at 0, 0 filling it. Every open prepares the window, sizes and centres it, shows the
// cover and then itself; starting the play is the player's.
class frmFS final : public ViewerWindow {
    Q_OBJECT
public:
    frmFS(const PictureStrips& pictures, frmCover& cover);

    media::MCIWND* AVIplyr = nullptr;
    media::QTMovie* QTMovie1 = nullptr;
    media::VBAnimation* aaplay1 = nullptr;
    image::ImageMan* ImageMan1 = nullptr;
    QLabel* Picture1 = nullptr;

    frmCover& Cover() const { return cover_; }

    // Hides the picture and the image control and moves the three players out of sight.
    void PrepareFullScreen();

    // False (nothing shown) when the player does not take the file.
    bool OpenVideo(const QByteArray& path, QSize frameSize, const FullScreenSettings& settings);
    bool OpenMovie(const QByteArray& path, bool panorama, const FullScreenSettings& settings);
    bool OpenAnimation(const QByteArray& path, const AnimationOptions& options,
                       const FullScreenSettings& settings);
    bool OpenAudio(const QByteArray& path, SoundKind kind, const FullScreenSettings& settings);
    bool ShowIcon(const QByteArray& path, const FullScreenSettings& settings);
    // The image control's status: 101 when shown.
    int ShowImage(const QByteArray& path, bool drawnKind, int reduce, int increase,
                  const FullScreenSettings& settings);

protected:
    // Esc leaves the backdrop too.
    void UserClose() override;

private:
    void Present(QRect rect, const FullScreenSettings& settings, bool effect);

    const PictureStrips& pictures_;
    frmCover& cover_;
};

} // namespace kv::play
