#pragma once

#include <QString>
#include <array>

namespace kv::settings {

// [LAUNCHER] positions: digits 1-23 and keys Prog1-Prog23 are the stored media types, digit 24
// is stored but never read, and the types added after the stored ones take 25 on.
inline constexpr int kLauncherPositions = 26;
inline constexpr int kUnreadLauncherPosition = 24;
inline const QString kDefaultLauncherInit = QStringLiteral("000000000000000000000000");

using LauncherDigits = std::array<int, kLauncherPositions + 1>; // index = position; 0 unused

// The digit at `position` (from 1): 1 when it reads "1", else 0, a missing digit included.
int LauncherDigitAt(const QString& init, int position);
LauncherDigits ParseLauncherInit(const QString& init);
// Every position written, position 24 as "0", so a shorter string never replaces it.
QString BuildLauncherInit(const LauncherDigits& digits);

// A [LAUNCHER] Prog value names a program when it is longer than one character ("0" = none).
inline bool LauncherProgramSet(const QString& value) {
    return value.size() > 1;
}

} // namespace kv::settings
