#pragma once

#include "batch/options/BatchContext.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace kv::shell {
class FM1;
}
namespace kv::play {
class MainPlayer;
}
namespace kv::image {
class ImageMan;
}

namespace kv::app {

class Session;

// The batch options, the batch run and Save As of one picture, connected to the session and
// the main window: "Save Image" (FileCommand 5) saves the preview's picture.
class BatchRunWiring {
public:
    BatchRunWiring(Session& session, shell::FM1& window, play::MainPlayer& player);

    // "Process" of the batch list.
    void Process(const std::vector<QByteArray>& entries, const QString& batchName);
    // "Undo last rename" beside it.
    void UndoLastRename();
    // Save As of the picture an image control shows (the image window's menu).
    bool SaveImageAs(const image::ImageMan& image, const QByteArray& sourcePath);

    batch::BatchContext& Context() { return context_; }

private:
    Session& session_;
    shell::FM1& window_;
    batch::BatchContext context_;
};

} // namespace kv::app
