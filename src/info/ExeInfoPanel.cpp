// The panel's side of the version routine: the program's icon and the panel's heading.
#include "info/ExeInfo.h"
#include "info/InfoPanel.h"
#include "platform/formats/exe/IconReader.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace kv::info {

std::optional<QImage> ExeIconImage(const formats::ByteSource& source) {
    const auto bytes = formats::ExtractFirstIcon(source);
    if (!bytes) {
        return std::nullopt;
    }
    QImage image;
    // Naming the format makes Qt decode the bytes as an icon file instead of guessing from their
    // content. Data it cannot decode counts as having no icon.
    if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "ICO") ||
        image.isNull()) {
        return std::nullopt;
    }
    return image;
}

// Hiding and clearing come first, so every early return leaves the label without the previous
// file's icon.
bool ShowExeIcon(QLabel& panIcon, const QByteArray& path) {
    panIcon.hide();
    panIcon.clear();
    const auto source = formats::FileSource::Open(path.toStdString());
    if (!source) {
        return false;
    }
    const auto image = ExeIconImage(*source);
    if (!image) {
        return false;
    }
    panIcon.setPixmap(QPixmap::fromImage(*image));
    panIcon.show();
    // Pending events are handled here, so other handlers can run before ShowVersionInfo has
    // written its lines.
    QCoreApplication::processEvents();
    panIcon.update();
    return true;
}

void ShowVersionInfo(InfoLines& lines, const CurrentFileNames& names, InfoPanel& panel) {
    const auto block = ReadVersionBlock(names.CurrentFullPath);
    // The result is ignored on purpose of the flow: the lines are written with or without an icon.
    ShowExeIcon(*panel.PanIcon, names.CurrentFullPath);
    const ExeInfoShown shown = ShowExeInfo(lines, block);
    if (shown.heading) {
        panel.Label8->setText(*shown.heading);
    }
    if (shown.settings) {
        ApplySettingsArea(panel, *shown.settings);
    }
}

// The routine keeps a reference to the panel, which must outlive it.
InfoRoutine VersionInfoRoutine(InfoPanel& panel) {
    return [&panel](InfoLines& lines, const CurrentFileNames& names) {
        ShowVersionInfo(lines, names, panel);
    };
}

} // namespace kv::info
