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
    bool ActivateOther() override;

    const QString& ServerName() const { return serverName_; }

private:
    void OnConnection();

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLocalServer> server_;
};

// "kestrelvista95-<user>-<digest of the home>".
QString InstanceServerName(const QString& programHome);

} // namespace kv::platform
