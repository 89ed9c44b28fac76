/*
 * Works out where the main window's controls stand and which window sizes are kept, by arithmetic
 * on its arguments without touching a widget. LayOutMainWindow asks ShareExtraRoom how many pixels
 * the client has beyond its starting size and adds those shares to fixed starting rectangles.
 * ClampSizes fits stored sizes to a screen, and RememberClientSize records a new size. All of them
 * take the starting size as the lower limit.
 */
#include "shell/MainWindowGeometry.h"

#include <algorithm>

namespace kv::shell {

namespace {

int Clamped(int value, int smallest, int largest) {
    if (value <= 0 || value < smallest) {
        return smallest;
    }
    // The smallest size is applied last, so it wins when the room is smaller still: 800 with
    // limits 640 and 600 gives 640.
    return std::max(smallest, std::min(value, largest));
}

} // namespace

QSize StartClientSize(bool expanded) {
    return {kStartClientWidth, expanded ? kExpandedClientHeight : kCompactClientHeight};
}

ExtraRoom ShareExtraRoom(QSize client, bool expanded) {
    const QSize start = StartClientSize(expanded);
    const int width = std::max(0, client.width() - start.width());
    const int height = std::max(0, client.height() - start.height());
    ExtraRoom room;
    room.treeWidth = width / 3;
    // The second share of each pair is a remainder, so no pixel is lost to rounding: 101 extra
    // pixels give the tree 33 and the files 68.
    room.fileWidth = width - room.treeWidth;
    room.firstStatusWidth = width / 2;
    room.secondStatusWidth = width - room.firstStatusWidth;
    room.browserHeight = expanded ? height / 2 : height;
    // Zero in the compact layout, where browserHeight has taken everything.
    room.pageHeight = height - room.browserHeight;
    return room;
}

MainWindowRects LayOutMainWindow(QSize client, bool expanded) {
    const ExtraRoom extra = ShareExtraRoom(client, expanded);
    const int tree = extra.treeWidth;
    const int files = extra.fileWidth;
    const int right = tree + files; // the right column moves by all the extra width
    const int down = extra.browserHeight;
    const int page = extra.pageHeight;

    MainWindowRects r;
    r.Drive1 = {6, 6, 198 + tree, 24};
    r.Dir1 = {6, 34, 198 + tree, 172 + down};
    // Starts at Dir1's right edge plus 4 pixels, so both must move by the same `tree`.
    r.FilePan = {208 + tree, 4, 230 + files, 206 + down};
    r.File1 = {3, 3, 224 + files, 200 + down}; // inside FilePan
    r.Combo1 = {208 + tree, 214 + down, 230 + files, 24};
    r.Combo2 = {6, 214 + down, 80, 24};
    r.PanPreview = {452 + right, 6, 174, 148};
    r.CmdLaunch = {452 + right, 162, 84, 26};
    r.Sld_Volume = {627 + right, 6, 13, 148};
    r.Label10 = {540 + right, 162, 36, 26};
    r.PanEx1_3 = {578 + right, 162, 56, 26};
    r.SettingsArea = {452 + right, 192, 182, 48};
    r.FileSelected = {6, 244 + down, 312 + extra.firstStatusWidth, 20};
    r.DriveSize = {322 + extra.firstStatusWidth, 244 + down, 312 + extra.secondStatusWidth, 20};
    r.Label1 = {6, 268 + down, 160, 20};
    // In the compact layout the tab strip starts just below the client area.
    for (int i = 0; i < 4; ++i) {
        r.PanTablbl[static_cast<std::size_t>(i)] = {6 + i * 120, 294 + down, 116, 20};
    }
    // Its bottom is 438 plus all the extra height, which leaves 4 pixels below it in the expanded
    // layout.
    r.page = {6, 316 + down, 628 + right, 122 + page};
    r.Pan1stFF = {4, 4, 406 + right, 114 + page};
    r.lstFoundFiles = {3, 3, 400 + right, 108 + page}; // inside Pan1stFF
    r.SearchSpec = {418 + right, 6, 200, 24};
    r.CmdSearch = {418 + right, 34, 90, 26};
    r.FileFound = {418 + right, 64, 200, 20};
    r.Label2First = {418 + right, 88, 60, 20};
    r.Label2Second = {484 + right, 88, 60, 20};
    // The batch buttons stand right of the list, the batch name below it.
    r.Panel3D3 = {4, 4, 420 + right, 90 + page};
    r.LstBatch = {3, 3, 414 + right, 84 + page}; // inside Panel3D3
    r.InfoPanel1 = {2, 2, 624 + right, 118 + page};
    return r;
}

MainWindowSizes ClampSizes(MainWindowSizes stored, QSize room) {
    // Starting from a copy carries `maximized` through unchanged.
    MainWindowSizes sizes = stored;
    sizes.width = Clamped(stored.width, kStartClientWidth, room.width());
    sizes.compactHeight = Clamped(stored.compactHeight, kCompactClientHeight, room.height());
    sizes.expandedHeight = Clamped(stored.expandedHeight, kExpandedClientHeight, room.height());
    return sizes;
}

MainWindowSizes RememberClientSize(MainWindowSizes sizes, bool expanded, QSize client) {
    const QSize start = StartClientSize(expanded);
    // The width serves both layouts, but only the current one's height is replaced: an expanded
    // client of 800 x 400 stores 800 and 442 and leaves compactHeight alone.
    sizes.width = std::max(client.width(), start.width());
    (expanded ? sizes.expandedHeight : sizes.compactHeight) =
        std::max(client.height(), start.height());
    return sizes;
}

} // namespace kv::shell
