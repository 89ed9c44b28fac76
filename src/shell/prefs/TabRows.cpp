/*
 * Works out the tab arrangement without any widget: a page number divided by three gives the row,
 * and the remainder gives the column. A click returns a new state and leaves the given one as it
 * was.
 */
#include "shell/prefs/TabRows.h"

namespace kv::shell {

namespace {

QStringList RowCaptions(int row) {
    return {PageCaption(3 * row), PageCaption(3 * row + 1), PageCaption(3 * row + 2)};
}

} // namespace

QString PageCaption(int page) {
    static const std::array<QString, kPreferencesPages> captions = {
        QStringLiteral("General"),  QStringLiteral("Viewer"),  QStringLiteral("Mouse"),
        QStringLiteral("AutoPLAY"), QStringLiteral("Program"), QStringLiteral("Launcher"),
    };
    return page >= 0 && page < kPreferencesPages ? captions[static_cast<std::size_t>(page)]
                                                 : QString();
}

QStringList FrontRowCaptions(const TabRows& rows) {
    return RowCaptions(rows.frontRow);
}

QStringList BackRowCaptions(const TabRows& rows) {
    // The rows are 0 and 1, so this is the other one.
    return RowCaptions(1 - rows.frontRow);
}

TabRows ClickTab(const TabRows& rows, int page) {
    if (page < 0 || page >= kPreferencesPages) {
        return rows;
    }
    // Page 4 gives row 1.
    return {page / 3, page};
}

} // namespace kv::shell
