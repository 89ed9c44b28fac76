/*
 * Shows transport states on push buttons and remembers the cell each one shows, so that an icon is
 * set again only when its cell changes.
 */
#include "play/ButtonStrip.h"

namespace kv::play {

// cells_ takes its size from buttons_, which is declared before it and so is already filled.
// Starting at -1 makes the first SetButton with cell 0 set its icon.
ButtonStrip::ButtonStrip(CellPicture picture, std::vector<QPushButton*> buttons, QPushButton* info)
    : picture_(std::move(picture)), buttons_(std::move(buttons)), cells_(buttons_.size(), -1),
      info_(info) {}

void ButtonStrip::SetButton(int index, int cell, bool enabled) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) {
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    if (cells_[at] != cell) {
        cells_[at] = cell;
        buttons_[at]->setIcon(CellOf(picture_, cell));
        buttons_[at]->setProperty("cell", cell);
    }
    buttons_[at]->setEnabled(enabled);
}

int ButtonStrip::ButtonCell(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) {
        return -1;
    }
    return cells_[static_cast<std::size_t>(index)];
}

void ButtonStrip::SetInfoButton(int cell, bool enabled) {
    if (info_) {
        info_->setProperty("cell", cell);
        info_->setEnabled(enabled);
    }
}

} // namespace kv::play
