#pragma once

#include <QPixmap>
#include <functional>

namespace kv::play {

// A picture of a strip by cell number; a null picture for a cell it does not have.
using CellPicture = std::function<QPixmap(int cell)>;

// The pictures the main window's player takes from the program's picture strips.
struct PlayerPictures {
    CellPicture sound;     // 80 x 60: 0 MIDI file, 1 wave file, 2 RMI file
    CellPicture transport; // play, stop and their greyed, enabled and pause cells
};

// The cell's picture, or a null one without a source.
inline QPixmap CellOf(const CellPicture& picture, int cell) {
    return picture ? picture(cell) : QPixmap();
}

} // namespace kv::play
