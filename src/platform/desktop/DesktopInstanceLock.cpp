#include "platform/desktop/DesktopInstanceLock.h"

#include "platform/desktop/LocalSocket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv::platform {

namespace {

constexpr int kSendMs = 1000;
// A request line is short; a peer that sends more without a line end is not one of ours.
constexpr qsizetype kMostRequestBytes = 64 * 1024;
// More files than a file manager hands over at once is not a later start of ours either.
constexpr qsizetype kMostForwardedFiles = 100000;

// True when an instance answers at `path` and took the request.
bool TellRunningInstance(const QByteArray& path, const QByteArray& request) {
    const int socket = ConnectLocalSocket(path);
    if (socket < 0) {
        return false;
    }
    const bool sent = SendAllBytes(socket, request, kSendMs);
    ::close(socket);
    return sent;
}

// One thing a later start asks: to come forward, or (with files) to select them.
struct Request {
    std::optional<QList<QByteArray>> files;
};

// "select" lines gather in `files` until their "end"; what is unknown or malformed is ignored.
void ReadRequestLine(const QByteArray& line, QList<QByteArray>& files,
                     std::vector<Request>& requests) {
    if (line == "activate") {
        requests.push_back({});
    } else if (line.startsWith("select ")) {
        const auto decoded =
            QByteArray::fromBase64Encoding(line.mid(7), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.startsWith('/')) {
            files.push_back(decoded.decoded);
        }
    } else if (line == "end" && !files.isEmpty()) {
        requests.push_back({std::exchange(files, {})});
    }
}

// Holds the lock file's advisory lock while it lives: the system lets it go when the process
// ends, so a killed start leaves nothing that blocks the next one, and nothing is written.
class DecisionTurn {
public:
    explicit DecisionTurn(const QByteArray& path)
        : fd_(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // Without a lock file the start goes on: the socket still decides.
        for (int waited = 0; fd_ >= 0 && waited < kTurnWaitMs; waited += kTurnPollMs) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
                return;
            }
            ::usleep(kTurnPollMs * 1000);
        }
    }
    ~DecisionTurn() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    DecisionTurn(const DecisionTurn&) = delete;
    DecisionTurn& operator=(const DecisionTurn&) = delete;

private:
    static constexpr int kTurnWaitMs = 5000;
    static constexpr int kTurnPollMs = 5;
    int fd_;
};

} // namespace

QString InstanceServerName(const QString& programHome) {
    const QString home = QDir::cleanPath(QDir(programHome).absolutePath());
    const QByteArray digest =
        QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QString("kestrelvista95-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

DesktopInstanceLock::DesktopInstanceLock(const QString& programHome)
    : serverName_(InstanceServerName(programHome)),
      socketPath_(QFile::encodeName(QDir::tempPath() + "/" + serverName_)) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    lockPath_ = runtime + "/" + serverName_ + ".lock";
}

DesktopInstanceLock::~DesktopInstanceLock() {
    for (auto& [socket, connection] : connections_) {
        connection.readable.reset();
        ::close(socket);
    }
    if (listening_ >= 0) {
        accepting_.reset();
        ::close(listening_);
        ::unlink(socketPath_.constData());
    }
}

bool DesktopInstanceLock::Acquire() {
    // Two starts at the same moment take turns deciding who is first.
    const DecisionTurn turn(QFile::encodeName(lockPath_));

    if (const int probe = ConnectLocalSocket(socketPath_); probe >= 0) {
        ::close(probe);
        return false;
    }
    // Nobody answers: a socket left by a crashed instance is removed.
    ::unlink(socketPath_.constData());
    listening_ = ListenLocalSocket(socketPath_);
    if (listening_ < 0) {
        // Without a socket of its own the program still runs, unless another copy answers.
        const int again = ConnectLocalSocket(socketPath_);
        if (again >= 0) {
            ::close(again);
            return false;
        }
        return true;
    }
    accepting_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
    connect(accepting_.get(), &QSocketNotifier::activated, this,
            &DesktopInstanceLock::OnConnection);
    return true;
}

QByteArray InstanceRequest(const QList<QByteArray>& files) {
    QByteArray request = QByteArrayLiteral("activate\n");
    if (files.isEmpty()) {
        return request;
    }
    for (const QByteArray& file : files) {
        request += "select " + file.toBase64() + '\n';
    }
    return request + "end\n";
}

bool DesktopInstanceLock::ActivateOther(const QList<QByteArray>& files) {
    return TellRunningInstance(socketPath_, InstanceRequest(files));
}

void DesktopInstanceLock::OnConnection() {
    for (;;) {
        const int socket = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return;
        }
        Connection& connection = connections_[socket];
        connection.readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        connect(connection.readable.get(), &QSocketNotifier::activated, this,
                [this, socket] { OnReadable(socket); });
    }
}

void DesktopInstanceLock::OnReadable(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) {
        return;
    }
    QByteArray& pending = found->second.pending;
    bool ended = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(socket, buffer, sizeof buffer);
        if (got > 0) {
            pending.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // Lines may arrive in pieces; each complete one is one request.
    QList<QByteArray> lines;
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
        lines.push_back(pending.left(end));
        pending.remove(0, end + 1);
    }
    // What the lines ask is done after the connection's own bookkeeping: an answer may open a
    // message box whose event loop reads this socket again.
    std::vector<Request> requests;
    QList<QByteArray>& files = found->second.files;
    for (const QByteArray& line : lines) {
        ReadRequestLine(line, files, requests);
    }
    if (ended || pending.size() > kMostRequestBytes || files.size() > kMostForwardedFiles) {
        Close(socket);
    }
    for (Request& request : requests) {
        if (!request.files) {
            if (onActivate) {
                onActivate();
            }
        } else if (onFilesForwarded) {
            onFilesForwarded(*request.files);
        }
    }
}

void DesktopInstanceLock::Close(int socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) {
        return;
    }
    // The notifier may be the sender of the signal being handled.
    found->second.readable->setEnabled(false);
    found->second.readable.release()->deleteLater();
    connections_.erase(found);
    ::close(socket);
}

} // namespace kv::platform
