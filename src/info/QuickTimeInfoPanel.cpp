// The QuickTime routines bound to the panel.
#include "info/InfoPanel.h"
#include "info/QuickTimeInfo.h"

#include <QLabel>

namespace kv::info {

// Without a settings state only the heading changes and the settings area stays as it was.
void ApplyShown(InfoPanel& panel, const QtInfoShown& shown) {
    panel.Label8->setText(shown.heading);
    if (shown.settings) {
        ApplySettingsArea(panel, *shown.settings);
    }
}

void ShowQtMovieFile(InfoLines& lines, const CurrentFileNames& names, InfoPanel& panel) {
    const auto facts = ReadQtMovieFacts(names.CurrentFullPath);
    if (!facts) {
        lines.InfoLastLine = 3;
        return;
    }
    ApplyShown(panel, ShowQtMovieInfo(lines, *facts));
}

InfoRoutine QtMovieInfoRoutine(InfoPanel& panel) {
    // Holds the panel by reference, so the panel must outlive the routine.
    return [&panel](InfoLines& lines, const CurrentFileNames& names) {
        ShowQtMovieFile(lines, names, panel);
    };
}

InfoRoutine
QtPictureInfoRoutine(InfoPanel& panel,
                     std::function<std::optional<formats::QtImageDescription>()> picture) {
    return [&panel, picture = std::move(picture)](InfoLines& lines, const CurrentFileNames&) {
        // Asked at each run, so the picture held at that moment is described. An empty function
        // counts as no picture.
        const auto description = picture ? picture() : std::nullopt;
        if (!description) {
            lines.InfoLastLine = 3;
            return;
        }
        ApplyShown(panel, ShowQtPictureInfo(lines, *description));
    };
}

InfoRoutine QtPictureFileRoutine(InfoPanel& panel) {
    return [&panel](InfoLines& lines, const CurrentFileNames& names) {
        // Reads the file again at each run; otherwise the steps are those of QtPictureInfoRoutine.
        const auto description = ReadQtPictureDescription(names.CurrentFullPath);
        if (!description) {
            lines.InfoLastLine = 3;
            return;
        }
        ApplyShown(panel, ShowQtPictureInfo(lines, *description));
    };
}

} // namespace kv::info
