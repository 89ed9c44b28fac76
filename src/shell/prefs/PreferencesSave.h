#pragma once

#include "settings/Store.h"

#include <QString>

namespace kv::shell {

// The [LAUNCHER] Prog value for the program path the user left in the field: "0" for none,
// the stored value while its path is unchanged, else the program's file name, the separator
// and the path.
QString LauncherProgramValue(const QString& stored, const QString& path);

// What the user is told when OK could not write all of its values.
QString PreferencesSaveMessage(const settings::SaveReport& report);

} // namespace kv::shell
