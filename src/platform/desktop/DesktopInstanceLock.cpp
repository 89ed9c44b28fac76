#include "platform/desktop/DesktopInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace kv::platform {

namespace {

constexpr int kConnectMs = 1000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");

// True when an instance answers on `name` and took the request.
bool TellRunningInstance(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMs)) {
        return false;
    }
    socket.write(kActivate);
    socket.flush();
    const bool sent = socket.waitForBytesWritten(kConnectMs) || socket.bytesToWrite() == 0;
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

bool DesktopInstanceLock::ActivateOther() {
    return TellRunningInstance(serverName_);
}

void DesktopInstanceLock::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("activate") && onActivate) {
                onActivate();
            }
        });
    }
}

} // namespace kv::platform
