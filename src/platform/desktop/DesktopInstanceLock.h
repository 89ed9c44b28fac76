#pragma once

#include "platform/desktop/Services.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <map>
#include <memory>

namespace kv::platform {

// The single-instance rule over a local socket (in the temporary folder) whose name carries the
// user and a digest of the program home, so a test with its own home never meets the user's
// running copy.
class DesktopInstanceLock final : public QObject, public InstanceLock {
    Q_OBJECT
public:
    explicit DesktopInstanceLock(const QString& programHome);
    ~DesktopInstanceLock() override;

    bool Acquire() override;
    bool ActivateOther(const QList<QByteArray>& files) override;

    const QString& ServerName() const { return serverName_; }

private:
    struct Connection {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray pending;      // the start of a line not yet complete
        QList<QByteArray> files; // "select" lines before their "end"
    };

    void OnConnection();
    void OnReadable(int socket);
    void Close(int socket);

    QString serverName_;
    QString lockPath_;
    QByteArray socketPath_;
    int listening_ = -1;
    std::unique_ptr<QSocketNotifier> accepting_;
    std::map<int, Connection> connections_;
};

// The requests a later start sends, one a line: "activate", then, when it was given files,
// "select <path in base64>" for each and "end". The files are taken only at their "end", so a
// start cut off while sending leaves no half a selection.
QByteArray InstanceRequest(const QList<QByteArray>& files);

// "kestrelvista95-<user>-<digest of the home>".
QString InstanceServerName(const QString& programHome);

} // namespace kv::platform
