#pragma once

#include "platform/desktop/Services.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

namespace kv::platform {

// The single-instance rule over a local socket whose name carries the user and a digest of
// the program home, so a test with its own home never meets the user's running copy.
class DesktopInstanceLock final : public QObject, public InstanceLock {
    Q_OBJECT
public:
    explicit DesktopInstanceLock(const QString& programHome);
    ~DesktopInstanceLock() override;

    bool Acquire() override;
    bool ActivateOther(const QByteArray& file) override;

    const QString& ServerName() const { return serverName_; }

private:
    void OnConnection();
    void OnRequest(const QByteArray& line);

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLocalServer> server_;
};

// The requests a later start sends, one a line: "activate", then "select <path in base64>"
// when it was given a file.
QByteArray InstanceRequest(const QByteArray& file);

// "kestrelvista95-<user>-<digest of the home>".
QString InstanceServerName(const QString& programHome);

} // namespace kv::platform
