/*
 * Turns measured values and status records into the decisions and wording used at start and exit.
 * The functions keep no state and display nothing; they hand back numbers, texts or lists. An
 * empty list or string means there is nothing to tell. The pixel scale from the first function is
 * what the large-fonts check expects for each axis.
 */
#include "app/StartupRules.h"

#include "platform/desktop/MessageStyle.h"

#include <cmath>

namespace kv::app {

int TwipsPerPixel(double logicalDpi) {
    if (logicalDpi <= 0) {
        // An unknown resolution counts as 96 dots per inch, so it passes RefusesLargeFonts.
        return 15;
    }
    // Rounding absorbs small deviations: 96 gives 15, 97 gives 14.85 and so 15 again, while 120
    // gives 12 and is refused.
    return static_cast<int>(std::lround(1440.0 / logicalDpi));
}

bool RefusesLargeFonts(int twipsPerPixelX, int twipsPerPixelY) {
    return twipsPerPixelX != 15 || twipsPerPixelY != 15;
}

QString LargeFontsMessage() {
    return QStringLiteral("Kestrelvista 95 does not support Large Fonts.\n"
                          "Please reset your display to Small Fonts and\n"
                          "rerun this application.");
}

std::vector<Message> QuickTimeInitializationMessages(const media::MovieEngineStatus& status) {
    const QString title = QStringLiteral("QuickTime for Windows Initialization");
    std::vector<Message> messages;
    // The two checks are independent: a failed result with a version below 1000 yields two
    // messages, in this order, and an Ok result with version 999 yields only the second.
    if (status.result != media::MovieEngineStatus::Ok) {
        QString reason;
        switch (status.result) {
        case media::MovieEngineStatus::SystemNotFound:
            reason = "Initialization failed, system not found.";
            break;
        case media::MovieEngineStatus::CorruptLibrary:
            reason = "Corrupt DLL found at initialization.";
            break;
        default:
            break;
        }
        messages.push_back(
            {title, "QuickTime for Windows not loaded.\n" + reason, platform::kExclamation});
    }
    if (status.version < 1000) {
        messages.push_back({title, "QuickTime for Windows not loaded\nor wrong version present.",
                            platform::kExclamation});
    }
    return messages;
}

QString LoadProblemMessage(int errorNumber) {
    return QString("I have a problem loading: Error %1\nCheck Help File for Solution.")
        .arg(errorNumber);
}

QString SettingsUnreadableMessage(const QString& file, const QString& reason) {
    return QString("The settings file %1 could not be read: %2.\nThe program starts with its "
                   "default settings and will not replace the file.")
        .arg(file, reason);
}

QString SettingsSaveMessage(const settings::SaveReport& report) {
    // A failure hides any refused keys here, whereas SettingsSaveErrorLines lists both.
    if (!report.failure.isEmpty()) {
        const QString kept = report.unreadable
                                 ? QStringLiteral("It could not be read, so it was not replaced.")
                                 : QStringLiteral("The file was left as it was.");
        // One arg call with all the values fills the places in a single pass, so a "%2" inside a
        // file name stays as it is.
        return QString("The settings could not be saved to %1: %2.\n%3")
            .arg(report.file, report.failure, kept);
    }
    if (!report.refused.isEmpty()) {
        return QString("The settings were saved to %1, but %2 kept the earlier value: the new "
                       "value holds a line break, which a settings file cannot hold.")
            .arg(report.file, report.refused.join(", "));
    }
    return QString();
}

QStringList SettingsSaveErrorLines(const settings::SaveReport& report) {
    QStringList lines;
    if (!report.failure.isEmpty()) {
        lines.push_back(
            QString("cannot save the settings to %1: %2").arg(report.file, report.failure));
    }
    for (const QString& key : report.refused) {
        lines.push_back(QString("%1: %2 kept the earlier value: the new value holds a line break")
                            .arg(report.file, key));
    }
    return lines;
}

int StartWindowHeight(settings::WindowsKind kind, int frameAllowance) {
    // An allowance of 8 gives 136 on Win95; other kinds ignore it.
    return kind == settings::WindowsKind::Win95 ? 128 + frameAllowance : 150;
}

} // namespace kv::app
