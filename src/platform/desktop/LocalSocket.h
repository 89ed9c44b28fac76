#pragma once

#include <QByteArray>

namespace kv::platform {

// Unix-domain stream sockets by path, with the system calls and no more (the instance rule
// needs nothing else, and the program need not load a network library for it).

// A socket connected to `path`, or -1 when nobody listens there.
int ConnectLocalSocket(const QByteArray& path);

// A listening socket at `path` that only this user may connect to (non-blocking), or -1.
int ListenLocalSocket(const QByteArray& path);

// Writes all of `bytes`, waiting at most `timeoutMs` for room; true when all went.
bool SendAllBytes(int socket, const QByteArray& bytes, int timeoutMs);

// True when `path` is short enough for a socket address.
bool FitsSocketAddress(const QByteArray& path);

} // namespace kv::platform
