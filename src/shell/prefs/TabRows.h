#pragma once

#include <QStringList>
#include <array>

namespace kv::shell {

// The six pages of the preferences, three a row. Page numbers stay with their pages; only
// which row stands in front changes.
enum PreferencesPage : int {
    kPageGeneral = 0,
    kPageViewer = 1,
    kPageMouse = 2,
    kPageAutoPlay = 3,
    kPageProgram = 4,
    kPageLauncher = 5,
};
inline constexpr int kPreferencesPages = 6;

struct TabRows {
    int frontRow = 0; // 0: General, Viewer, Mouse in front; 1: AutoPLAY, Program, Launcher
    int current = kPageGeneral;
    bool operator==(const TabRows&) const = default;
};

QString PageCaption(int page);
// The captions of the row in front (next to the page) and of the row behind it.
QStringList FrontRowCaptions(const TabRows& rows);
QStringList BackRowCaptions(const TabRows& rows);
// A click on a tab: a tab of the back row brings its row to the front.
TabRows ClickTab(const TabRows& rows, int page);

} // namespace kv::shell
