#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace kv::shell {

// The client area (below the menu bar) of each layout as it starts; it is also the smallest
// size of that layout.
inline constexpr int kStartClientWidth = 640;
inline constexpr int kCompactClientHeight = 291;
inline constexpr int kExpandedClientHeight = 442;

QSize StartClientSize(bool expanded);

// Where each control of the main window stands. The page rectangle is the same for the four
// pages; the rectangles of the controls on a page are relative to the page.
struct MainWindowRects {
    QRect Drive1, Dir1, FilePan, File1, Combo1, Combo2;
    QRect PanPreview, CmdLaunch, SettingsArea;
    QRect Sld_Volume, Label10, PanEx1_3;
    QRect FileSelected, DriveSize, Label1;
    std::array<QRect, 4> PanTablbl;
    QRect page;
    QRect Pan1stFF, lstFoundFiles, SearchSpec, CmdSearch, FileFound, Label2First, Label2Second;
    QRect Panel3D3, LstBatch, InfoPanel1;
};

// The room a client area has beyond its layout's starting size, and who gets it. The tree
// takes a third of the extra width and the file list the rest; the status lines share it
// half and half; the tab pages take all of it. The compact layout gives all extra height to
// the tree and the file list; the expanded one gives them half and the tab pages the rest.
// The preview area, the buttons, the settings area and the tab captions keep their size.
struct ExtraRoom {
    int treeWidth = 0;
    int fileWidth = 0;
    int firstStatusWidth = 0;
    int secondStatusWidth = 0;
    int browserHeight = 0;
    int pageHeight = 0;
};
ExtraRoom ShareExtraRoom(QSize client, bool expanded);

// Every control for a client area of `client` pixels; a client smaller than the layout's
// starting size lays out as the starting size (the rest is cut off).
MainWindowRects LayOutMainWindow(QSize client, bool expanded);

// The sizes the user gave the main window, in client pixels: one width for both layouts and
// a height for each.
struct MainWindowSizes {
    int width = kStartClientWidth;
    int compactHeight = kCompactClientHeight;
    int expandedHeight = kExpandedClientHeight;
    bool maximized = false;

    int HeightOf(bool expanded) const { return expanded ? expandedHeight : compactHeight; }
    QSize ClientOf(bool expanded) const { return {width, HeightOf(expanded)}; }
    bool operator==(const MainWindowSizes&) const = default;
};

// Stored sizes made usable: a size of 0 (nothing stored) or below its layout's starting size
// becomes the starting size; a size larger than `room` (the client area the screen can hold)
// shrinks to it, never below the starting size.
MainWindowSizes ClampSizes(MainWindowSizes stored, QSize room);

// The client size the user gave a normal window, kept for its layout.
MainWindowSizes RememberClientSize(MainWindowSizes sizes, bool expanded, QSize client);

} // namespace kv::shell
