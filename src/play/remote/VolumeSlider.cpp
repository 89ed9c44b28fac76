/*
 * Keeps one QSlider on either the device scale or the movie scale. Leaving the movie scale stores
 * its position in MovieVolume and entering it reads that volume back. Range and value changes made
 * here run with byProgram_ set, so a change handler can tell them from the user's.
 */
#include "play/remote/VolumeSlider.h"

namespace kv::play::remote {

VolumeSlider::VolumeSlider(QSlider& slider, settings::Volumes& volumes)
    : slider_(slider), volumes_(volumes) {
    // Vertical with 0, the loudest, at the top; Up and the wheel move towards it.
    slider_.setOrientation(Qt::Vertical);
    slider_.setInvertedAppearance(true);
    slider_.setInvertedControls(true);
    SetScale(kDeviceScale);
    SetValueByProgram(kDeviceScale.maximum);
    slider_.setEnabled(false);
}

void VolumeSlider::SetScale(const SliderScale& scale) {
    // A narrower range can make QSlider move its value and signal the change, so the flag covers
    // this call too.
    byProgram_ = true;
    slider_.setRange(0, scale.maximum);
    slider_.setPageStep(scale.largeStep);
    slider_.setSingleStep(scale.smallStep);
    byProgram_ = false;
}

void VolumeSlider::SetValueByProgram(int value) {
    byProgram_ = true;
    slider_.setValue(value);
    byProgram_ = false;
}

void VolumeSlider::UseDeviceVolumeScale() {
    // Without this return a second call would read the device value 1000 as a movie position and
    // store volume 0.
    if (deviceScale_) {
        return;
    }
    // Read before SetScale, while the value is still a movie position: 56 is stored as volume 200.
    volumes_.MovieVolume = VolumeOfSlider(kMovieScale, slider_.value());
    slider_.setEnabled(false);
    SetScale(kDeviceScale);
    SetValueByProgram(kDeviceScale.maximum);
    deviceScale_ = true;
}

void VolumeSlider::UseMovieVolumeScale() {
    if (!deviceScale_) {
        return;
    }
    SetScale(kMovieScale);
    SetValueByProgram(SliderOfVolume(kMovieScale, volumes_.MovieVolume));
    slider_.setEnabled(true);
    deviceScale_ = false;
}

} // namespace kv::play::remote
