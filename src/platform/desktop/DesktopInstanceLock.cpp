#include "platform/desktop/DesktopInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>
#include <unistd.h>

namespace kv::platform {

namespace {

constexpr int kConnectMs = 1000;
// A request line is short; a peer that sends more without a line end is not one of ours.
constexpr qsizetype kMostRequestBytes = 64 * 1024;

// True when an instance answers on `name` and took the request.
bool TellRunningInstance(const QString& name, const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(request);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectMs)) {
    }
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

} // namespace

QString InstanceServerName(const QString& programHome) {
    const QString home = QDir::cleanPath(QDir(programHome).absolutePath());
    const QByteArray digest =
        QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QString("kestrelvista95-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

DesktopInstanceLock::DesktopInstanceLock(const QString& programHome)
    : serverName_(InstanceServerName(programHome)) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    lockPath_ = runtime + "/" + serverName_ + ".lock";
}

DesktopInstanceLock::~DesktopInstanceLock() {
    if (server_) {
        server_->close();
    }
}

bool DesktopInstanceLock::Acquire() {
    // Two starts at the same moment take turns deciding who is first.
    QLockFile decision(lockPath_);
    decision.setStaleLockTime(10000);
    decision.tryLock(5000);

    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(kConnectMs)) {
        probe.disconnectFromServer();
        return false;
    }
    // Nobody answers: a name left by a crashed instance is removed.
    QLocalServer::removeServer(serverName_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        server_.reset();
        // Without a socket of its own the program still runs, unless another copy answers.
        QLocalSocket again;
        again.connectToServer(serverName_);
        return !again.waitForConnected(kConnectMs);
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &DesktopInstanceLock::OnConnection);
    return true;
}

QByteArray InstanceRequest(const QByteArray& file) {
    QByteArray request = QByteArrayLiteral("activate\n");
    if (!file.isEmpty()) {
        request += "select " + file.toBase64() + '\n';
    }
    return request;
}

bool DesktopInstanceLock::ActivateOther(const QByteArray& file) {
    return TellRunningInstance(serverName_, InstanceRequest(file));
}

void DesktopInstanceLock::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Lines may arrive in pieces; each complete one is one request.
        auto pending = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, pending] {
            *pending += socket->readAll();
            qsizetype end = 0;
            while ((end = pending->indexOf('\n')) >= 0) {
                const QByteArray line = pending->left(end);
                pending->remove(0, end + 1);
                OnRequest(line);
            }
            if (pending->size() > kMostRequestBytes) {
                pending->clear();
                socket->abort();
            }
        });
    }
}

void DesktopInstanceLock::OnRequest(const QByteArray& line) {
    if (line == "activate") {
        if (onActivate) {
            onActivate();
        }
    } else if (line.startsWith("select ")) {
        const auto decoded =
            QByteArray::fromBase64Encoding(line.mid(7), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.startsWith('/') && onFileForwarded) {
            onFileForwarded(decoded.decoded);
        }
    }
}

} // namespace kv::platform
