/*
 * Picks the kind of Windows to behave as, either from a version word backed by a file check or
 * from a name given as text.
 */
#include "settings/WindowsKind.h"

namespace kv::settings {

WindowsKind WindowsKindFromVersion(unsigned versionWord, const QString& windowsDir,
                                   const std::function<bool(const QString&)>& fileExists) {
    // 0x5F03 splits into major 3 and minor 95, which makes 3.95 and so Win95 with no look at the
    // disk; 0x3303 makes 3.51 and goes on to the file check.
    const unsigned major = versionWord & 0xFF;
    const unsigned minor = (versionWord >> 8) & 0xFF;
    // The minor number is read as the digits after the point: 3.95 is 3 + 95/100, 3.10 is 3.1.
    const double number = QString("%1.%2").arg(major).arg(minor).toDouble();
    if (number >= 3.95) {
        return WindowsKind::Win95;
    }
    QString dir = windowsDir;
    if (!dir.endsWith('/')) {
        dir += '/';
    }
    return fileExists(dir + "SYSTEM32/USER.EXE") ? WindowsKind::WinNT : WindowsKind::Win31;
}

std::optional<WindowsKind> ParseWindowsKind(const QString& text) {
    const QString lower = text.toLower();
    if (lower == "win31") {
        return WindowsKind::Win31;
    }
    if (lower == "winnt") {
        return WindowsKind::WinNT;
    }
    if (lower == "win95") {
        return WindowsKind::Win95;
    }
    return std::nullopt;
}

} // namespace kv::settings
