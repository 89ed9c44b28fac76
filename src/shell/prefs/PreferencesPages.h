#pragma once

#include <QString>

class QWidget;

namespace kv::shell {

class MediaTypeTable;

// The six pages of KVPref. Every control is named as the program names it; the dialog finds
// them by name to fill and read them.
QWidget* BuildGeneralPage();
QWidget* BuildViewerPage();
QWidget* BuildMousePage();
QWidget* BuildAutoPlayPage();
QWidget* BuildProgramPage();
// The type list holds every row of `types` but "*.*", each with its row as item data.
QWidget* BuildLauncherPage(const MediaTypeTable& types);

// The explanation under a group of controls.
QWidget* HelpLine(const QString& text);

} // namespace kv::shell
