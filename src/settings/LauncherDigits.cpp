/*
 * Turns the launcher's digit string into an array indexed by position and back, taking anything
 * but "1" as 0 and holding the unread position at 0 both ways.
 */
#include "settings/LauncherDigits.h"

namespace kv::settings {

int LauncherDigitAt(const QString& init, int position) {
    if (position < 1 || position > init.size()) {
        return 0;
    }
    return init[position - 1] == QChar('1') ? 1 : 0;
}

LauncherDigits ParseLauncherInit(const QString& init) {
    LauncherDigits digits{};
    for (int position = 1; position <= kLauncherPositions; ++position) {
        // A string of 24 characters leaves positions 25 and 26 at 0, as reading past its end gives
        // 0.
        digits[static_cast<std::size_t>(position)] = LauncherDigitAt(init, position);
    }
    digits[kUnreadLauncherPosition] = 0;
    return digits;
}

QString BuildLauncherInit(const LauncherDigits& digits) {
    QString text;
    text.reserve(kLauncherPositions);
    for (int position = 1; position <= kLauncherPositions; ++position) {
        const bool own =
            position != kUnreadLauncherPosition && digits[static_cast<std::size_t>(position)] == 1;
        text += own ? QChar('1') : QChar('0');
    }
    return text;
}

} // namespace kv::settings
