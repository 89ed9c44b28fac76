#pragma once

#include "shell/pictures/PictureClip.h"

#include <QAbstractButton>

namespace kv::shell {

// A button that shows one cell of a picture strip, and another cell while the mouse holds it
// down. It never takes the keyboard focus: the keys belong to its window.
class PictureButton final : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const PictureClip& clip, QWidget* parent = nullptr);

    // The picture shown while the button is up, and the one shown while it is held down.
    void SetCell(int cell, int pressedCell);
    int Cell() const { return cell_; }
    int PressedCell() const { return pressedCell_; }
    // The cell on show now.
    int ShownCell() const { return isDown() ? pressedCell_ : cell_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PictureClip& clip_;
    int cell_ = -1;
    int pressedCell_ = -1;
};

} // namespace kv::shell
