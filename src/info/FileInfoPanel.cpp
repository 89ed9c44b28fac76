// The information shown in the panel.
#include "info/FileInfo.h"
#include "info/InfoPanel.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace kv::info {

FileInfoFill ShowFileInfo(InfoPanel& panel, CurrentPlayer player, AttributeContext& context,
                          InfoLines& lines, const InfoRoutines& routines, const QLocale& locale) {
    // The hourglass for the whole fill, given back on every way out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    panel.ClearFileInfo();
    FileInfoFill fill = FillFileInfo(player, context, lines, routines, locale);
    panel.ShowText(fill.pieces);
    panel.SetAttributeBoxes(fill.flags);
    panel.InfoShown = true;
    return fill;
}

} // namespace kv::info
