#pragma once

#include "platform/desktop/Services.h"

namespace kv::platform {

// Programs started with fork and exec in a session of their own, documents opened with the
// desktop's default application through GIO.
class DesktopProgramStarter final : public ProgramStarter {
public:
    int Start(const QList<QByteArray>& argv, const QByteArray& workingDir) override;
    int OpenWithDefault(const QByteArray& path) override;
};

} // namespace kv::platform
