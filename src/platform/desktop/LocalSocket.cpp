/*
 * Opens, connects and feeds Unix-domain stream sockets named by a file path. Connecting and
 * listening both build their address through AddressOf, which turns away paths that do not fit
 * before a descriptor exists. Each returns a descriptor the caller must close, and closes it
 * itself on failure.
 */
#include "platform/desktop/LocalSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv::platform {

namespace {

bool AddressOf(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (!FitsSocketAddress(path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

} // namespace

// The strict comparison keeps one byte for the terminating zero, which the memset in AddressOf has
// already put there.
bool FitsSocketAddress(const QByteArray& path) {
    return !path.isEmpty() && static_cast<std::size_t>(path.size()) < sizeof(sockaddr_un::sun_path);
}

int ConnectLocalSocket(const QByteArray& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return -1;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    int result = 0;
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

int ListenLocalSocket(const QByteArray& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return -1;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return -1;
    }
    // The socket file is made for its owner only.
    const mode_t before = ::umask(0077);
    // The umask belongs to the whole process, so it is narrowed for the bind alone and put back
    // before the result is looked at. A file already present at `path` makes bind fail, so a stale
    // one must be removed beforehand.
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(before);
    if (bound != 0 || ::listen(socket, 16) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool SendAllBytes(int socket, const QByteArray& bytes, int timeoutMs) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
        // program by default. After a false result part of the bytes may already have gone out.
        const ssize_t wrote = ::send(socket, bytes.constData() + sent,
                                     static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += wrote;
            continue;
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{socket, POLLOUT, 0};
            if (::poll(&room, 1, timeoutMs) > 0) {
                continue;
            }
        }
        return false;
    }
    return true;
}

} // namespace kv::platform
