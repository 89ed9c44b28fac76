/*
 * Builds a row of picture buttons, with an optional slider on another widget, and turns Qt's
 * signals into signals carrying a button index or slider value. Callers set pictures and enabled
 * states separately, so a greyed picture and a disabled button must be kept in step by them. The
 * slider setters share one flag that tells the program's changes from the user's.
 */
#include "play/windows/TransportStrip.h"

#include <algorithm>

namespace kv::play {

int PressedTransportCell(int button, int cell) {
    // Button 2 showing cell 9 gets pressed cell 14 + 2 = 16; a button showing cell 13 gets 20
    // whatever its index.
    return cell == kCellPause ? kCellPressedPause : kCellPressedFirst + button;
}

TransportStrip::TransportStrip(const PictureClip& rcCC, QWidget* sliderParent, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CmdCntrl"));
    int x = 0;
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new PictureButton(rcCC, this);
        button->setObjectName(QStringLiteral("CmdCntrl(%1)").arg(i));
        button->move(x, 0);
        x += button->width();
        CmdCntrl[static_cast<std::size_t>(i)] = button;
        SetButtonCell(i, kCellGreyedFirst + i);
        button->setEnabled(false);
        // The index is captured by value, because the loop variable is gone when the signal fires.
        // Pressed comes on the way down, clicked only after a release over the button.
        connect(button, &QAbstractButton::pressed, this, [this, i] { emit ButtonPressed(i); });
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit ButtonClicked(i); });
    }
    resize(x, CmdCntrl[0]->height());
    setFixedSize(size());

    if (sliderParent != nullptr) {
        Sld_MCI = new QSlider(Qt::Horizontal, sliderParent);
        Sld_MCI->setObjectName(QStringLiteral("Sld_MCI"));
        Sld_MCI->setFocusPolicy(Qt::NoFocus);
        Sld_MCI->setRange(0, 0);
        connect(Sld_MCI, &QSlider::valueChanged, this, [this](int value) {
            // Qt emits valueChanged for changes made in code too, so the flag filters those out.
            if (!settingSlider_) {
                emit SliderMoved(value);
            }
        });
    }
}

void TransportStrip::SetButtonCell(int button, int cell) {
    if (button < 0 || button >= kButtons) {
        return;
    }
    CmdCntrl[static_cast<std::size_t>(button)]->SetCell(cell, PressedTransportCell(button, cell));
}

int TransportStrip::ButtonCell(int button) const {
    if (button < 0 || button >= kButtons) {
        return -1;
    }
    return CmdCntrl[static_cast<std::size_t>(button)]->Cell();
}

void TransportStrip::SetButtonEnabled(int button, bool enabled) {
    if (button >= 0 && button < kButtons) {
        CmdCntrl[static_cast<std::size_t>(button)]->setEnabled(enabled);
    }
}

bool TransportStrip::ButtonEnabled(int button) const {
    return button >= 0 && button < kButtons &&
           CmdCntrl[static_cast<std::size_t>(button)]->isEnabled();
}

void TransportStrip::SetSliderMaximum(int maximum) {
    if (Sld_MCI == nullptr) {
        return;
    }
    // Lowering the maximum below the current value makes Qt pull the value down and signal it, so
    // the flag is needed here as well.
    settingSlider_ = true;
    Sld_MCI->setMaximum(std::clamp(maximum, 0, kSliderLimit));
    settingSlider_ = false;
}

int TransportStrip::SliderMaximum() const {
    return Sld_MCI ? Sld_MCI->maximum() : 0;
}

void TransportStrip::SetSliderValue(int value) {
    if (Sld_MCI == nullptr) {
        return;
    }
    settingSlider_ = true;
    // QSlider also limits the value to its current maximum, so set the maximum first: with the
    // initial range of 0 to 0, a value of 50 stays 0.
    Sld_MCI->setValue(std::clamp(value, 0, kSliderLimit));
    settingSlider_ = false;
}

int TransportStrip::SliderValue() const {
    return Sld_MCI ? Sld_MCI->value() : 0;
}

void TransportStrip::SetSliderShown(bool shown) {
    if (Sld_MCI != nullptr) {
        Sld_MCI->setVisible(shown);
    }
}

} // namespace kv::play
