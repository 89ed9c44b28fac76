#pragma once

#include "app/Session.h"

namespace kv::shell {

// Holds the session's file-operation flag for the time of one command, whichever way it ends:
// meanwhile the other file commands beep instead of starting.
class FileOperationScope {
public:
    explicit FileOperationScope(app::Session& session) : session_(session) {
        session_.FileOperationBusy = true;
    }
    ~FileOperationScope() { session_.FileOperationBusy = false; }
    FileOperationScope(const FileOperationScope&) = delete;
    FileOperationScope& operator=(const FileOperationScope&) = delete;

private:
    app::Session& session_;
};

} // namespace kv::shell
