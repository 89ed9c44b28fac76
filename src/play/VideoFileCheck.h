#pragma once

#include "platform/formats/avi/AviReader.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <variant>

namespace kv::play {

// Why an AVI file could not be opened, as the five messages of the "AVI Error" box tell it.
enum class VideoOpenFailure { BadFormat, Memory, FileRead, FileOpen, NoHandler };

QString VideoOpenFailureMessage(VideoOpenFailure failure);
VideoOpenFailure VideoOpenFailureOf(formats::AviError error);

using VideoFileResult = std::variant<std::shared_ptr<const formats::AviFile>, VideoOpenFailure>;

// Reads the AVI file at `path` (bytes as stored); a reader that runs out of memory is the
// memory failure.
VideoFileResult OpenVideoFile(const QByteArray& path);

} // namespace kv::play
