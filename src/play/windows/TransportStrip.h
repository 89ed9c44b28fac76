#pragma once

#include "play/windows/PictureButton.h"

#include <QSlider>
#include <QWidget>
#include <array>

namespace kv::play {

// Pictures of the transport strip in `RC_CC`.
inline constexpr int kCellGreyedFirst = 0;  // 0-5 greyed buttons 0-5
inline constexpr int kCellEnabledFirst = 7; // 7-12 enabled buttons 0-5
inline constexpr int kCellPlay = 7;
inline constexpr int kCellStop = 8;
inline constexpr int kCellPause = 13;
inline constexpr int kCellPressedFirst = 14; // 14-19 pressed buttons 0-5
inline constexpr int kCellPressedPause = 20;

// The picture held down for the picture on show: the pressed cell of the button, or the
// pressed pause while the play button shows pause.
int PressedTransportCell(int button, int cell);

// One transport strip: the six picture buttons `CmdCntrl(0)` to `CmdCntrl(5)` (play/pause,
// stop, first, previous, next, last) and, when the strip has one, the position slider
// `Sld_MCI` (placed by its window, 16-bit values). The transport logic drives it through the
// functions below; the strip reports clicks, presses and the user's slider moves.
class TransportStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtons = 6;
    static constexpr int kSliderLimit = 32767;

    // `sliderParent` null: a strip without a position slider.
    TransportStrip(const PictureClip& rcCC, QWidget* sliderParent, QWidget* parent = nullptr);

    std::array<PictureButton*, kButtons> CmdCntrl{};
    QSlider* Sld_MCI = nullptr;

    // The transport logic's side.
    void SetButtonCell(int button, int cell);
    int ButtonCell(int button) const;
    void SetButtonEnabled(int button, bool enabled);
    bool ButtonEnabled(int button) const;
    // Button 0 shows the play picture (cell 7).
    bool MeansPlay() const { return ButtonCell(0) == kCellPlay; }
    // The maximum and the value are kept within 0 to 32767; the program's own value changes
    // are not reported as moves.
    void SetSliderMaximum(int maximum);
    int SliderMaximum() const;
    void SetSliderValue(int value);
    int SliderValue() const;
    void SetSliderShown(bool shown);
    bool HasSlider() const { return Sld_MCI != nullptr; }

signals:
    // A button went down (the hover tip is to be hidden).
    void ButtonPressed(int button);
    void ButtonClicked(int button);
    // The user moved the position slider.
    void SliderMoved(int value);

private:
    bool settingSlider_ = false;
};

} // namespace kv::play
