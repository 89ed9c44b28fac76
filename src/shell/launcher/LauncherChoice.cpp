#include "shell/launcher/LauncherChoice.h"

#include "common/PathBytes.h"
#include "settings/Store.h"
#include "shell/MediaTypes.h"

namespace kv::shell {

int MediaTypeIndexOf(const MediaTypeTable& table, const QByteArray& path) {
    const QString extension = common::ExtensionOf(path);
    if (extension.isEmpty()) {
        return 0;
    }
    const QString pattern = QStringLiteral("*.") + CanonicalExtension(extension);
    for (int i = 1; i < table.MediaTypeCount(); ++i) {
        if (table.Pattern(i).compare(pattern, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return 0;
}

QByteArray ChosenProgram(const settings::Store& store, const MediaTypeTable& table, int typeIndex) {
    const int position = table.LauncherPosition(typeIndex);
    if (position < 1) {
        return {};
    }
    // Read as the settings file holds them now, so a choice the Preferences saved counts at
    // once; a digit string shorter than its default is ignored, as at start.
    const QString section = QStringLiteral("LAUNCHER");
    const QString defaultDigits = QStringLiteral("000000000000000000000000");
    QString digits = store.ReadIniText(section, QStringLiteral("Init"), defaultDigits);
    if (digits.size() < defaultDigits.size()) {
        digits = defaultDigits;
    }
    if (position > digits.size() || digits.at(position - 1) == QChar('0')) {
        return {};
    }
    const QString value =
        store.ReadIniText(section, QStringLiteral("Prog%1").arg(position), QStringLiteral("0"));
    if (value.size() <= 1) {
        return {};
    }
    return settings::SplitProgramValue(value).path.toUtf8();
}

} // namespace kv::shell
