#pragma once

#include "play/PlayerPictures.h"
#include "play/TransportButtons.h"

#include <QPushButton>
#include <vector>

namespace kv::play {

// A transport strip over picture push buttons; the picture of each cell comes from `picture`.
// Buttons past the end of the strip, and a missing info button, are skipped.
class ButtonStrip final : public TransportButtons {
public:
    ButtonStrip(CellPicture picture, std::vector<QPushButton*> buttons,
                QPushButton* info = nullptr);
    void SetButton(int index, int cell, bool enabled) override;
    int ButtonCell(int index) const override;
    void SetInfoButton(int cell, bool enabled) override;

private:
    CellPicture picture_;
    std::vector<QPushButton*> buttons_;
    std::vector<int> cells_;
    QPushButton* info_;
};

} // namespace kv::play
