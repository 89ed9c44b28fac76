#pragma once

#include "play/AudioStreamMenu.h"
#include "play/Playback.h"
#include "play/remote/VolumeSlider.h"
#include "settings/VolumeString.h"

#include <QObject>
#include <QPushButton>
#include <QSlider>
#include <functional>

namespace kv::media {
class MCIWND;
class QTMovie;
} // namespace kv::media

namespace kv::play::remote {

// The main window's controls of the audio remote control.
struct RemoteControls {
    QSlider& Sld_Volume;
    // Shown while a video with several audio streams is described; PanEx1(3) holds the button
    // that pops up the stream menu.
    QWidget& Label10;
    QWidget& PanEx1_3;
    QPushButton& CmdAudStream;
};

// The players' own controls the volumes go to. The separate windows' controls are asked for
// each time: they may be made after this.
struct RemotePlayers {
    media::MCIWND* previewDevice = nullptr;
    media::QTMovie* previewMovie = nullptr;
    std::function<media::MCIWND*()> windowDevice;
    std::function<media::MCIWND*()> fullScreenDevice;
    std::function<media::QTMovie*()> windowMovie;
    std::function<media::QTMovie*()> fullScreenMovie;
};

// The volume slider and the audio stream menu acting on the open element. Volumes are the
// engines' own (the device's and the movie's volume, the program's wave output level) and never
// the system mixer's; the slider works the same on every kind of system.
class RemoteControl final : public QObject {
    Q_OBJECT
public:
    RemoteControl(RemoteControls controls, RemotePlayers players, Playback& playback,
                  settings::Volumes& volumes, AudioStreamMenu& streams);
    ~RemoteControl() override;

    void UseDeviceVolumeScale() { slider_.UseDeviceVolumeScale(); }
    void UseMovieVolumeScale() { slider_.UseMovieVolumeScale(); }
    bool DeviceVolumeScale() const { return slider_.DeviceVolumeScale(); }
    // The slider's value applied to the open element, and remembered for its kind.
    void ApplyVolumeSlider();
    // Pops the stream menu up under its button, which looks pressed while the menu is open.
    void ShowStreamMenu();
    // The stream menu's command: the stream goes to the device holding the video (the preview
    // or the video window); with any other player only the check mark moves.
    void SendAudioStream(int stream);

    // The player opened an element (or took the file as information only, or refused it).
    void ElementShown();
    // The player closed its element: the slider is disabled, its scale kept.
    void ElementClosed();

private:
    void OnSliderChanged();
    bool WaveFile() const;

    RemoteControls controls_;
    RemotePlayers players_;
    Playback& playback_;
    settings::Volumes& volumes_;
    AudioStreamMenu& streams_;
    VolumeSlider slider_;
};

} // namespace kv::play::remote
