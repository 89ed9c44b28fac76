#pragma once

#include "info/CurrentPlayer.h"
#include "info/FileAttributes.h"
#include "info/InfoLines.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace kv::info {

class InfoPanel;

// The kind-specific information routines that follow the common block.
enum class InfoRoutineKind {
    Animation,
    Video,
    WaveAudio,
    Midi,
    RiffMidi,
    Image,
    QtPicture,
    QtMovie,
    ExeVersion,
};

// Which routine a player's file gets, and whether the fill records the player as the source
// of the information (a file shown in a window of its own).
struct InfoDispatch {
    std::optional<InfoRoutineKind> routine; // nullopt: the common lines 0 to 3 only
    bool recordsSource = false;
};

// The dispatch table. An information-only file takes the version route when its name ends in
// "DLL", "DRV" or "EXE" in any case.
InfoDispatch DispatchOf(CurrentPlayer player, QByteArrayView fileName);

// A routine writes lines 6 and up (it may overwrite 4 and 5), sets InfoLastLine, and sets the
// panel heading and settings area through what it captured.
using InfoRoutine = std::function<void(InfoLines& lines, const CurrentFileNames& names)>;

// The routines the program has. A kind without a routine shows the common lines 0 to 3.
using InfoRoutines = std::map<InfoRoutineKind, InfoRoutine>;

// What one fill produced.
struct FileInfoFill {
    QStringList pieces; // for InfoPanel::ShowText
    AttributeFlags flags;
    CurrentPlayer InfoSourceKind = CurrentPlayer::NoPlayer;
};

// Fills the line table for context.CurrentMediaFile: the names and attribute flags (an
// attribute check without a question), the common block from the file's size and last
// write (a file that can no longer be read says so on its lines), then the routine of
// `player`, and the pieces to show.
FileInfoFill FillFileInfo(CurrentPlayer player, AttributeContext& context, InfoLines& lines,
                          const InfoRoutines& routines, const QLocale& locale = QLocale::system());

// The panel's part of showing the information: cleared, filled, the text shown group by
// group, the attribute boxes ticked, and the panel counts as shown. The main window then
// brings up its expanded layout and the information tab as it needs to.
FileInfoFill ShowFileInfo(InfoPanel& panel, CurrentPlayer player, AttributeContext& context,
                          InfoLines& lines, const InfoRoutines& routines,
                          const QLocale& locale = QLocale::system());

} // namespace kv::info
