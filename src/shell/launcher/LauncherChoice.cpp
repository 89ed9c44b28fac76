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
    const QString& digits = store.launcherInit;
    if (position > digits.size() || digits.at(position - 1) == QChar('0')) {
        return {};
    }
    // The stored rows were read at start; the rows after them are read as they stand now.
    const QString value =
        position < static_cast<int>(store.launcherPrograms.size())
            ? store.launcherPrograms[static_cast<std::size_t>(position)]
            : store.ReadIniText(QStringLiteral("LAUNCHER"), QStringLiteral("Prog%1").arg(position),
                                QStringLiteral("0"));
    if (value.size() <= 1) {
        return {};
    }
    return settings::SplitProgramValue(value).path.toUtf8();
}

} // namespace kv::shell
