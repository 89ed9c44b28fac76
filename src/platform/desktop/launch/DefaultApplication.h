#pragma once

namespace kv::platform {

// What OpenWithDefaultApplication returns when the desktop has no application for the type.
inline constexpr int kNoApplicationForType = -1;

// Opens `path` with the desktop's default application for its content type (GIO's MIME
// associations): 0 when the application was started, kNoApplicationForType, or an errno.
// GIO is opened on first use, so the program's start does not load it.
int OpenWithDefaultApplication(const char* path);

} // namespace kv::platform
