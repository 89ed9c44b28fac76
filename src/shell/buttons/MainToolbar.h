#pragma once

#include "shell/buttons/ButtonBar.h"
#include "shell/buttons/HoverTips.h"
#include "shell/buttons/ViewPanel.h"
#include "shell/pictures/PictureClip.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <array>

namespace kv::shell {

// The main window's toolbar: the main button bar `BButton` (by command code: 0-11 the file
// commands, 16 Open File As), the second bar `BButton2` (0 Text Editor, 1 On-Line Viewer,
// 2 Preferences, 3 Reset Preferences; command codes 12-15) and the view panel, with the hover
// tips of all three.
class MainToolbar final : public QToolBar {
    Q_OBJECT
public:
    // Pictures come from `picturesFolder`; `hoverTimer` is the window's hover-tip timer.
    MainToolbar(const QString& picturesFolder, QMainWindow& window, QTimer& hoverTimer);
    // Starts drawing the toolbar's pictures from `picturesFolder` ahead of the toolbar.
    static void DrawPicturesAhead(const QString& picturesFolder);

    // The buttons follow the window's command actions, one per command code.
    void SetCommandActions(const std::array<QAction*, 17>& actions);

    // Picture strips: `rcBB` button i is command i; `rcBB2` button i is command 12 + i.
    PictureClip rcBB;
    PictureClip rcBB2;
    PictureClip PicClip3;

    ButtonBar* BButton;
    ButtonBar* BButton2;
    ViewPanel* Panel;
    HoverTips* Tips;

    static constexpr int kSecondBarFirstCode = 12;
    static constexpr int kOpenFileAsCode = 16;
};

} // namespace kv::shell
