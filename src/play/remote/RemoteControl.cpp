/*
 * Ties the volume slider and the audio stream menu to the player that holds the current element.
 * User moves of the slider and the preview device's "playing" reports both lead to
 * `ApplyVolumeSlider`, which stores the volume and sends it to a single target. `ElementShown`
 * prepares the slider for a new element before its volume is applied, and `ElementClosed` disables
 * it. The stream menu calls back through two functions set in the constructor and cleared in the
 * destructor.
 */
#include "play/remote/RemoteControl.h"

#include "common/PathBytes.h"
#include "platform/media/MCIWND.h"
#include "platform/media/QTMovie.h"
#include "platform/media/WaveOutVolume.h"
#include "shell/MediaTypes.h"

namespace kv::play::remote {

using info::CurrentPlayer;

// The controls, playback state, volumes and menu are used by reference and must outlive this
// object. `players` is moved from, so the body reads `players_`.
RemoteControl::RemoteControl(RemoteControls controls, RemotePlayers players, Playback& playback,
                             settings::Volumes& volumes, AudioStreamMenu& streams)
    : controls_(controls), players_(std::move(players)), playback_(playback), volumes_(volumes),
      streams_(streams), slider_(controls.Sld_Volume, volumes) {
    connect(&controls_.Sld_Volume, &QSlider::valueChanged, this, &RemoteControl::OnSliderChanged);
    // While the user holds the slider the preview's position slider stays where it is.
    connect(&controls_.Sld_Volume, &QSlider::sliderPressed, this,
            [this] { playback_.VolumeSliderHeld = true; });
    connect(&controls_.Sld_Volume, &QSlider::sliderReleased, this,
            [this] { playback_.VolumeSliderHeld = false; });
    controls_.Sld_Volume.setToolTip(QStringLiteral("Volume"));
    controls_.Sld_Volume.setAccessibleName(QStringLiteral("Volume"));
    if (players_.previewDevice) {
        // A device that starts playing takes the slider's volume (the engine may be new).
        connect(players_.previewDevice, &media::MCIWND::ModeChange, this,
                [this](const QString& mode) {
                    if (mode == u"playing") {
                        ApplyVolumeSlider();
                    }
                });
    }
    streams_.selectStream = [this](int stream) { SendAudioStream(stream); };
    streams_.itemsShown = [this](bool shown) {
        controls_.Label10.setVisible(shown);
        controls_.PanEx1_3.setVisible(shown);
    };
    // Both stay hidden until the menu reports through `itemsShown` that it has items.
    controls_.Label10.hide();
    controls_.PanEx1_3.hide();
    connect(&controls_.CmdAudStream, &QPushButton::pressed, this, &RemoteControl::ShowStreamMenu);
    // `ShowStreamMenu` holds the button down while the menu is open; this releases it however the
    // menu goes away.
    connect(&streams_.mnuSetAudio, &QMenu::aboutToHide, this,
            [this] { controls_.CmdAudStream.setDown(false); });
}

// Both functions capture `this`, and the menu can live longer, so a later call would reach a
// destroyed object. The signal connections need no such care: Qt drops them with their receiver.
RemoteControl::~RemoteControl() {
    streams_.selectStream = nullptr;
    streams_.itemsShown = nullptr;
}

bool RemoteControl::WaveFile() const {
    return shell::CanonicalExtension(common::ExtensionOf(playback_.CurrentPath)) == u"WAV";
}

// Values set by the program, as in `ElementShown`, are skipped here, so that they are not taken
// for a user's choice and stored.
void RemoteControl::OnSliderChanged() {
    if (!slider_.ChangingByProgram()) {
        ApplyVolumeSlider();
    }
}

// Turns the slider's value into one step: a target and the volume in the form that target takes.
// The step is remembered before it is sent, so the volume is kept even when there is no target or
// its control is missing.
void RemoteControl::ApplyVolumeSlider() {
    const VolumeStep step = VolumeStepOf(playback_.CurrentPlayer, WaveFile(), slider_.Value());
    RememberVolume(step, volumes_);
    // Wave sound is set on the wave output, not on the device, and takes `waveWord` instead of
    // `volume`. The output number is the device's ID less one: ID 1 gives output 0.
    const auto waveOutput = [&step](media::MCIWND* device) {
        if (device) {
            media::waveOutSetVolume(device->DeviceID() - 1, step.waveWord);
        }
    };
    const auto deviceVolume = [&step](media::MCIWND* device) {
        if (device) {
            device->SetVolume(step.volume);
        }
    };
    const auto movieVolume = [&step](media::QTMovie* movie) {
        if (movie) {
            movie->SetVolume(step.volume);
        }
    };
    // The window controls are asked for at each use, not stored. An unset getter gives null like a
    // getter without a control, and the functions above skip null.
    const auto control = [](const auto& get) { return get ? get() : nullptr; };
    switch (step.target) {
    case VolumeTarget::PreviewWave:
        waveOutput(players_.previewDevice);
        break;
    case VolumeTarget::FullScreenWave:
        waveOutput(control(players_.fullScreenDevice));
        break;
    case VolumeTarget::PreviewDevice:
        deviceVolume(players_.previewDevice);
        break;
    case VolumeTarget::WindowDevice:
        deviceVolume(control(players_.windowDevice));
        break;
    case VolumeTarget::FullScreenDevice:
        deviceVolume(control(players_.fullScreenDevice));
        break;
    case VolumeTarget::PreviewMovie:
        movieVolume(players_.previewMovie);
        break;
    case VolumeTarget::WindowMovie:
        movieVolume(control(players_.windowMovie));
        break;
    case VolumeTarget::FullScreenMovie:
        movieVolume(control(players_.fullScreenMovie));
        break;
    case VolumeTarget::None:
        break;
    }
}

// Runs after `CurrentPlayer` and `CurrentPath` describe the new element, since both decide the
// scale, the value and whether the slider is enabled.
void RemoteControl::ElementShown() {
    const CurrentPlayer player = playback_.CurrentPlayer;
    // A preview wave counts as having a device only when the device exists and its ID is above 0.
    const bool waveDevice = player == CurrentPlayer::PreviewAudioWav && players_.previewDevice &&
                            players_.previewDevice->DeviceID() > 0;
    const OpenedVolume opened = OpenedVolumeOf(player, WaveFile(), waveDevice, volumes_);
    // The scale is chosen before the value is set, so the value is placed on the scale it was made
    // for.
    if (opened.movieScale) {
        slider_.UseMovieVolumeScale();
    } else {
        slider_.UseDeviceVolumeScale();
    }
    // A negative value or `enabled` means "leave as it is", while 0 is a real setting: silence for
    // the value, disabled for the slider.
    if (opened.value >= 0) {
        slider_.SetValueByProgram(opened.value);
    }
    if (opened.enabled >= 0) {
        controls_.Sld_Volume.setEnabled(opened.enabled == 1);
    }
    // The element's control starts at the remembered volume. A slider left silent shows no
    // volume of the element (a wave file without a device): it is not applied.
    if (opened.enabled == 1) {
        ApplyVolumeSlider();
    }
}

// Only the slider's use is taken away; its position and the remembered volumes stay for the next
// element.
void RemoteControl::ElementClosed() {
    controls_.Sld_Volume.setEnabled(false);
}

void RemoteControl::ShowStreamMenu() {
    QPushButton& button = controls_.CmdAudStream;
    button.setDown(true);
    // The menu opens at the button's lower left corner. `popup` returns at once, so the button is
    // released by the menu's `aboutToHide`, not here.
    streams_.mnuSetAudio.popup(button.mapToGlobal(QPoint(0, button.height())));
}

void RemoteControl::SendAudioStream(int stream) {
    media::MCIWND* device = nullptr;
    // Only video in the preview or in its window takes a stream; for any other player `device`
    // stays null and nothing is sent.
    if (playback_.CurrentPlayer == CurrentPlayer::PreviewVideo) {
        device = players_.previewDevice;
    } else if (playback_.CurrentPlayer == CurrentPlayer::WindowVideo && players_.windowDevice) {
        device = players_.windowDevice();
    }
    if (device) {
        // A refusal is not told.
        device->SetCommand("setaudio stream to " + QString::number(stream));
    }
}

} // namespace kv::play::remote
