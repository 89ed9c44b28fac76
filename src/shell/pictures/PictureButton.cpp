/*
 * Paints a button from one cell of a picture strip it refers to but does not own: a press or
 * release asks for a repaint, and paintEvent then fetches the cell that fits the button's state.
 */
#include "shell/pictures/PictureButton.h"

#include <QPainter>

namespace kv::shell {

PictureButton::PictureButton(const PictureClip& clip, QWidget* parent)
    : QAbstractButton(parent), clip_(clip) {
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
    // The pressed picture shows for as long as the button is held down.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void PictureButton::SetCell(int cell, int pressedCell) {
    cell_ = cell;
    pressedCell_ = pressedCell;
    update();
}

QSize PictureButton::sizeHint() const {
    return clip_.CellSize().isEmpty() ? QSize(24, 22) : clip_.CellSize();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Both cell numbers start at -1, for which the clip gives a null picture, so nothing is
    // painted before SetCell.
    const QPixmap picture = clip_.Cell(ShownCell());
    if (!picture.isNull()) {
        painter.drawPixmap(rect(), picture);
    }
}

} // namespace kv::shell
