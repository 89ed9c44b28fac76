#include "app/StartupRules.h"

#include "platform/desktop/MessageStyle.h"

#include <cmath>

namespace kv::app {

int TwipsPerPixel(double logicalDpi) {
    if (logicalDpi <= 0) {
        return 15;
    }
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

int StartWindowHeight(settings::WindowsKind kind, int frameAllowance) {
    return kind == settings::WindowsKind::Win95 ? 128 + frameAllowance : 150;
}

} // namespace kv::app
