/*
 * Shows two picture buttons side by side and turns their clicks into signals. The setters change
 * on_ or a button's enabled state and then call ShowCells, which works out both buttons' cells
 * from that state; a new setter must do the same, or the pictures fall behind.
 */
#include "shell/buttons/ViewPanel.h"

namespace kv::shell {

namespace {

// Both buttons share one strip, so these are positions in it. The audio cells run greyed, pressed,
// up, unlike the screen cells, where greyed comes last.
enum Cell { kScreenOn = 0, kScreenOff = 1, kScreenGreyed = 2 };
enum AudioCell { kAudioGreyed = 3, kAudioPressed = 4, kAudioUp = 5 };

} // namespace

ViewPanel::ViewPanel(const PictureClip& picClip3, QWidget* parent)
    : QWidget(parent), Image4(new PictureButton(picClip3, this)),
      Image5(new PictureButton(picClip3, this)) {
    setObjectName("ViewPanel");
    Image4->setObjectName("Image4");
    Image5->setObjectName("Image5");
    Image4->move(0, 0);
    Image5->move(Image4->width(), 0);
    connect(Image4, &QAbstractButton::clicked, this, [this] {
        // The state changes before the signal goes out, so a receiver that asks ViewScreenOn gets
        // the new value. SetViewScreenOn itself emits nothing, so calling it from a receiver
        // starts no loop.
        SetViewScreenOn(!on_);
        emit toggled(on_);
    });
    connect(Image5, &QAbstractButton::clicked, this, &ViewPanel::audioControllerRequested);
    ShowCells();
}

void ViewPanel::SetViewScreenOn(bool on) {
    on_ = on;
    ShowCells();
}

void ViewPanel::SetViewScreenEnabled(bool enabled) {
    Image4->setEnabled(enabled);
    ShowCells();
}

void ViewPanel::SetAudioControllerEnabled(bool enabled) {
    Image5->setEnabled(enabled);
    ShowCells();
}

void ViewPanel::ShowCells() {
    if (!Image4->isEnabled()) {
        Image4->SetCell(kScreenGreyed, kScreenGreyed);
    } else {
        // While held down the toggle shows the state it switches to.
        Image4->SetCell(on_ ? kScreenOn : kScreenOff, on_ ? kScreenOff : kScreenOn);
    }
    if (!Image5->isEnabled()) {
        Image5->SetCell(kAudioGreyed, kAudioGreyed);
    } else {
        Image5->SetCell(kAudioUp, kAudioPressed);
    }
}

QSize ViewPanel::sizeHint() const {
    return {Image4->width() + Image5->width(), std::max(Image4->height(), Image5->height())};
}

} // namespace kv::shell
