#pragma once

#include <QByteArray>
#include <QList>

namespace kv::platform {

// Starts `argv` (argv[0] is the program's path, taken as it stands: no search, no shell) in
// `workingDir` (empty: the program's own), in a session of its own and not as a child this
// process must wait for. Returns 0 once the program runs, else the errno of the step that
// failed (the exec itself, the change of directory, a fork).
int SpawnInOwnSession(const QList<QByteArray>& argv, const QByteArray& workingDir);

} // namespace kv::platform
