/*
 * Builds the batch page's controls, lays them out and draws their enabled or greyed pictures. The
 * constructor makes each control under a Qt parent that owns it, so the public pointers are only
 * for reaching them; BatchList connects the clicks and later switches the buttons through
 * ShowEnabled. Place computes the whole layout from the list panel and the launch button, once at
 * the end of construction and again on each watched resize.
 */
#include "batch/list/BatchPage.h"

#include "shell/FM1.h"
#include "shell/buttons/MainToolbar.h"
#include "shell/buttons/ToolTips.h"

#include <QDir>
#include <QEvent>
#include <cstdio>

namespace kv::batch {

namespace {

// The order is the CmdBatch index, and BatchList connects commands by that index, so a caption
// moved here would sit on another command.
constexpr const char* kCaptions[6] = {"Add", "Remove", "Clear All", "Append", "Process", "Help"};

} // namespace

BatchPage::BatchPage(shell::FM1& window, const QString& picturesFolder,
                     const shell::PictureClip& showStrip)
    : QObject(&window), window_(window) {
    setObjectName("BatchPage");
    // A failed load is only reported; the buttons are still made and keep their commands.
    if (!PicBatch.Load(QDir(picturesFolder).filePath("PicBatch.svg"), {24, 22})) {
        std::fprintf(stderr, "kestrelvista95: the batch pictures in %s did not load\n",
                     qUtf8Printable(picturesFolder));
    }
    QFrame& page = window.PanTab[3];
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[i]), &page);
        button->setObjectName(QString("CmdBatch(%1)").arg(i));
        CmdBatch[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 0; i < 4; ++i) {
        auto* button = new shell::PictureButton(PicBatch, &page);
        button->setObjectName(QString("Image6(%1)").arg(i));
        const QString tip = shell::ShowToolTip(shell::TipGroup::Batch, i);
        // The button carries only a picture, so its tip text also serves as the name for screen
        // readers.
        button->setAccessibleName(tip);
        window.Toolbar->Tips->Watch(*button, shell::TipGroup::Batch, i);
        Image6[static_cast<std::size_t>(i)] = button;
    }
    // Open works with an empty list, so it alone starts enabled.
    ShowEnabled(*Image6[0], true, kOpenCells);
    ShowEnabled(*Image6[1], false, kSaveCells);
    ShowEnabled(*Image6[2], false, kUpCells);
    ShowEnabled(*Image6[3], false, kDownCells);
    PlayBatch = new shell::PictureButton(showStrip, &page);
    PlayBatch->setObjectName("BatchAutoPLAY");
    PlayBatch->setAccessibleName("AutoPLAY Batch List");
    PlayBatch->setToolTip("AutoPLAY Batch List");
    ShowEnabled(*PlayBatch, false, kPlayCells);

    CountLabel = new QLabel(" 0", &page);
    CountLabel->setObjectName("Label2(2)");
    CountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CountLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LblBatchCurName = new QLabel("Current Batch Name:", &page);
    LblBatchCurName->setObjectName("LblBatchCurName");
    BatchName = new QLabel(&page);
    BatchName->setObjectName("BatchName");
    BatchName->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    CmdAdd2Batch = new QPushButton("Add to Batch", window.centralWidget());
    CmdAdd2Batch->setObjectName("CmdAdd2Batch");
    CmdUndoRename = new QPushButton("&Undo Last Rename", &page);
    CmdUndoRename->setObjectName("CmdUndoRename");

    page.installEventFilter(this);
    // CmdAdd2Batch lies on the central widget, outside the page, so both are watched.
    window.centralWidget()->installEventFilter(this);
    // Has to follow the creation of every control, because Place uses all their pointers
    // unchecked.
    Place();
    // The page may be made after its window is up: its controls show as the window's own do.
    for (QWidget* control : std::initializer_list<QWidget*>{PlayBatch, CountLabel, LblBatchCurName,
                                                            BatchName, CmdAdd2Batch}) {
        control->show();
    }
    for (QWidget* control : CmdBatch) {
        control->show();
    }
    for (QWidget* control : Image6) {
        control->show();
    }
}

void BatchPage::ShowEnabled(shell::PictureButton& button, bool enabled, const int cells[2]) {
    button.setEnabled(enabled);
    const int cell = enabled ? cells[0] : cells[1];
    // A greyed button shows the same picture held down; an enabled one its pressed neighbour.
    button.SetCell(cell, enabled ? cells[0] + 1 : cell);
}

bool BatchPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        Place();
    }
    // The event is passed on, so the resized widget still handles it itself.
    return QObject::eventFilter(watched, event);
}

void BatchPage::Place() {
    const QRect list = window_.Panel3D3.geometry();
    const int left = list.right() + 8;
    for (int i = 0; i < 6; ++i) {
        // Two columns, three rows: button 3 falls in column 1, row 1, at left + 96 and 32 down.
        CmdBatch[static_cast<std::size_t>(i)]->setGeometry(left + (i % 2) * 96, 4 + (i / 2) * 28,
                                                           90, 24);
    }
    for (int i = 0; i < 4; ++i) {
        Image6[static_cast<std::size_t>(i)]->setGeometry(left + i * 28, 90, 24, 22);
    }
    PlayBatch->setGeometry(left + 4 * 28 + 4, 88, 28, 26);
    CountLabel->setGeometry(left + 150, 90, 36, 22);
    LblBatchCurName->setGeometry(list.left() + 2, list.bottom() + 6, 140, 20);
    constexpr int kUndoWidth = 124;
    // The name fills what the caption and the undo button leave. In a list 400 wide it starts at
    // 146 and is 124 wide, ending 6 pixels before the button at 276.
    BatchName->setGeometry(list.left() + 146, list.bottom() + 6, list.width() - 152 - kUndoWidth,
                           20);
    CmdUndoRename->setGeometry(list.right() - kUndoWidth + 1, list.bottom() + 4, kUndoWidth, 24);
    const QRect launch = window_.CmdLaunch.geometry();
    CmdAdd2Batch->setGeometry(launch.right() + 6, launch.top(), 90, launch.height());
}

} // namespace kv::batch
