#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace kv::settings {

// The main window's size, kept in [MAIN] beside its position: the client area (below the menu
// bar) in pixels, one width for both layouts, a height for each, and whether it was
// maximised. 0 means nothing stored.
inline const QString kWindowWidthKey = QStringLiteral("WindowWidth");
inline const QString kCompactHeightKey = QStringLiteral("CompactHeight");
inline const QString kExpandedHeightKey = QStringLiteral("ExpandedHeight");
inline const QString kWindowMaximizedKey = QStringLiteral("WindowMaximized");
inline constexpr int kLargestWindowSize = 99999;

struct WindowSize {
    int width = 0;
    int compactHeight = 0;
    int expandedHeight = 0;
    bool maximized = false;

    bool operator==(const WindowSize&) const = default;
};

// `read` answers the stored text of a key, empty when there is none. A value that is not a
// whole number from 1 to 99999 counts as nothing stored; WindowMaximized is on only for "1".
WindowSize ParseWindowSize(const std::function<QString(const QString& key)>& read);

// The keys and values to write, in the order above.
std::vector<std::pair<QString, QString>> WindowSizeValues(const WindowSize& size);

} // namespace kv::settings
