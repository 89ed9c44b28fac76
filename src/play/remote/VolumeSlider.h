#pragma once

#include "play/remote/VolumeScales.h"
#include "settings/VolumeString.h"

#include <QSlider>

namespace kv::play::remote {

// The volume slider's two scales. Switching carries the movie setting over through
// MovieVolume, so the next movie starts where the last one was left.
class VolumeSlider {
public:
    // Starts on the device scale at 1000, disabled: nothing is open.
    VolumeSlider(QSlider& slider, settings::Volumes& volumes);

    void UseDeviceVolumeScale();
    void UseMovieVolumeScale();
    bool DeviceVolumeScale() const { return deviceScale_; }
    const SliderScale& Scale() const { return deviceScale_ ? kDeviceScale : kMovieScale; }

    // A value the program sets; its change is not applied as the user's.
    void SetValueByProgram(int value);
    bool ChangingByProgram() const { return byProgram_; }
    int Value() const { return slider_.value(); }
    QSlider& Slider() { return slider_; }

private:
    void SetScale(const SliderScale& scale);

    QSlider& slider_;
    settings::Volumes& volumes_;
    bool deviceScale_ = true;
    bool byProgram_ = false;
};

} // namespace kv::play::remote
