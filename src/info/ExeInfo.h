#pragma once

#include "info/FileInfo.h"
#include "info/InfoLines.h"
#include "info/InfoPanel.h"
#include "info/InfoTextFit.h"
#include "info/VideoInfo.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/exe/ExeVersionReader.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

class QLabel;

namespace kv::info {

// Version resources larger than this are read only this far.
inline constexpr std::size_t kVersionBlockLimit = 64000;

// The high and the low 16 bits of a version word as decimal numbers: "3.10".
QString FormatVersionWord(std::uint32_t word);

// The translation a resource's strings are looked up with and the language shown for it.
struct SelectedTranslation {
    formats::Translation translation{0x0409, 0};
    QString languageName = QStringLiteral("U.S. English");
};

// Walks the resource's translation pairs: a U.S. English pair wins at once, otherwise the
// last pair does. Without a translation list the strings are looked up under 04090000.
SelectedTranslation SelectTranslation(const formats::VersionBlock& block);

// The translation the strings are read with: SelectTranslation's when the resource has a
// string table of that key, otherwise the first string table it has (and its language).
SelectedTranslation SelectStringTable(const formats::VersionBlock& block);

// The string `name` of the resource under `translation`, up to its first zero character;
// "N/A" when it is missing or empty.
QString QueryVersionString(const formats::VersionBlock& block,
                           const formats::Translation& translation, const QString& name);

// What the version routine leaves for the panel besides its lines.
struct ExeInfoShown {
    std::optional<QString> heading;            // nullopt: Label8 keeps its text
    std::optional<SettingsAreaState> settings; // the settings-area state; nullopt: unchanged
};

// The version lines of a program, library or driver whose version resource is `block`
// (nullopt when it has none): the version over line 4, the copyright over line 5, then from
// line 8 every value the resource has. Long values are fitted to the panel with `width`.
ExeInfoShown ShowExeInfo(InfoLines& lines, const std::optional<formats::VersionBlock>& block,
                         const TextMeasure& width = TextWidthPixels);

// The file's version resource, cut at kVersionBlockLimit; nullopt when it has none or the
// file cannot be read.
std::optional<formats::VersionBlock> ReadVersionBlock(const QByteArray& path);

// The "FileDescription" string of the file's version resource, or the file's name when it
// has no readable version resource.
QString GetFileDescription(const QByteArray& path);

// The file's first icon as a picture, or nothing when it has none.
std::optional<QImage> ExeIconImage(const formats::ByteSource& source);

// Hides `panIcon`, then shows the first icon of the program at `path` in it when it has one.
// True when an icon is shown.
bool ShowExeIcon(QLabel& panIcon, const QByteArray& path);

// The whole route for CurrentFullPath: the icon, the lines, the heading and the settings area.
void ShowVersionInfo(InfoLines& lines, const CurrentFileNames& names, InfoPanel& panel);

// ShowVersionInfo bound to `panel`, to register as the ExeVersion routine.
InfoRoutine VersionInfoRoutine(InfoPanel& panel);

} // namespace kv::info
