#pragma once

namespace kv::shell {

// The command codes shared by the File menu, the button bars and the tips: 0-11 are the
// dispatcher's (FileCommand), 12-16 the further buttons.
enum CommandCode : int {
    kMove = 0,
    kCopy = 1,
    kDelete = 2,
    kRename = 3,
    kCreateDirectory = 4,
    kSaveAs = 5,
    kPrint = 6,
    kInfo = 7,
    kSearch = 8,
    kViewActualSize = 9,
    kViewFullScreen = 10,
    kBatch = 11,
    kTextEditor = 12,
    kOnLineViewer = 13,
    kPreferences = 14,
    kResetPreferences = 15,
    kOpenFileAs = 16,
};

inline constexpr int kCommandCount = 17;

// Whether command `code` does nothing at all while nothing is selected. The other commands
// take their own steps for an empty selection (Move and Copy say so, Delete and Rename act
// on the directory) or need no selection.
constexpr bool StopsOnEmptySelection(int code) {
    return code == kSaveAs || code == kPrint || code == kViewActualSize ||
           code == kViewFullScreen || code == kBatch;
}

} // namespace kv::shell
