/*
 * Turns a typed program path into the launcher value to store, and a save report into the text
 * shown to the user.
 */
#include "shell/prefs/PreferencesSave.h"

#include <QFileInfo>

namespace kv::shell {

QString LauncherProgramValue(const QString& stored, const QString& path) {
    const QString program = path.trimmed();
    if (program.isEmpty()) {
        return QStringLiteral("0");
    }
    if (settings::LauncherProgramSet(stored) &&
        settings::SplitProgramValue(stored).path == program) {
        // Kept whole, because its name part may differ from the file's name.
        return stored;
    }
    // For "/opt/ed/run" this gives "run", the separator and the full path.
    return QFileInfo(program).fileName() + settings::kProgramSeparator + program;
}

QString PreferencesSaveMessage(const settings::SaveReport& report) {
    // A failure comes first: the refused names matter only when a file was written.
    if (!report.failure.isEmpty()) {
        return QString("The preferences could not be saved to %1: %2.\nThey hold until the "
                       "program ends; the file was left as it was.")
            .arg(report.file, report.failure);
    }
    return QString("The preferences were saved to %1, but %2 kept the earlier value: the new "
                   "value holds a line break, which a settings file cannot hold.")
        .arg(report.file, report.refused.join(", "));
}

} // namespace kv::shell
