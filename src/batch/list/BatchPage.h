#pragma once

#include "shell/pictures/PictureButton.h"
#include "shell/pictures/PictureClip.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <array>

namespace kv::shell {
class FM1;
}

namespace kv::batch {

// The batch list's controls on the main window's batch page, beside `LstBatch`: the command
// buttons `CmdBatch(0..5)`, the picture buttons `Image6(0..3)`, the show button over the list,
// the count `Label2(2)`, `LblBatchCurName` and `BatchName`; and `CmdAdd2Batch` below the
// preview. They are placed again whenever the window's client area changes size.
class BatchPage final : public QObject {
    Q_OBJECT
public:
    // Pictures: `PicBatch.svg` from `picturesFolder`; the show button takes `showStrip`'s
    // cells 33 (enabled) and 35 (greyed), the main toolbar's list-play picture.
    BatchPage(shell::FM1& window, const QString& picturesFolder,
              const shell::PictureClip& showStrip);

    std::array<QPushButton*, 6> CmdBatch{};
    std::array<shell::PictureButton*, 4> Image6{};
    shell::PictureButton* PlayBatch = nullptr;
    QPushButton* CmdAdd2Batch = nullptr;
    // "Undo Last Rename" at the end of the batch name's row: the names of the last run back.
    QPushButton* CmdUndoRename = nullptr;
    QLabel* CountLabel = nullptr; // Label2(2)
    QLabel* LblBatchCurName = nullptr;
    QLabel* BatchName = nullptr;
    shell::PictureClip PicBatch;

    // The picture cells of Image6(1..3): enabled and greyed.
    static constexpr int kSaveCells[2] = {15, 17};
    static constexpr int kUpCells[2] = {0, 2};
    static constexpr int kDownCells[2] = {3, 5};
    static constexpr int kOpenCells[2] = {6, 7};
    static constexpr int kPlayCells[2] = {33, 35};

    // A picture button shows its enabled or greyed cell, and takes clicks only when enabled.
    static void ShowEnabled(shell::PictureButton& button, bool enabled, const int cells[2]);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    shell::FM1& window_;
};

} // namespace kv::batch
