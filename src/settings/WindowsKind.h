#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kv::settings {

// The kind of system the program behaves as; several defaults and features depend on it.
enum class WindowsKind { Win31, WinNT, Win95 };

// The version word's low byte is the major version, its high byte the minor one: 3.95 and
// later is Win95; below that, a SYSTEM32/USER.EXE under the Windows directory marks WinNT.
WindowsKind WindowsKindFromVersion(unsigned versionWord, const QString& windowsDir,
                                   const std::function<bool(const QString&)>& fileExists);

// "win31", "winnt" or "win95" (any case); nothing for other texts.
std::optional<WindowsKind> ParseWindowsKind(const QString& text);

// The version word this platform reports: 3.95.
inline constexpr unsigned kPlatformVersionWord = 0x5F03;

} // namespace kv::settings
