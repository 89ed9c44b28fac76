/*
 * Reads an AVI file and yields either the parsed file, shared and read-only, or the reason it
 * could not be read. OpenVideoFile translates the reader's error with VideoOpenFailureOf, and
 * VideoOpenFailureMessage gives the words for that reason.
 */
#include "play/VideoFileCheck.h"

#include <new>

namespace kv::play {

QString VideoOpenFailureMessage(VideoOpenFailure failure) {
    switch (failure) {
    case VideoOpenFailure::BadFormat:
        return QStringLiteral(
            "This file is corrupted or not in the proper format, and could not be read.");
    case VideoOpenFailure::Memory:
        return QStringLiteral("This file could not be opened because there was not enough memory.");
    case VideoOpenFailure::FileRead:
        return QStringLiteral("A disk error occurred while reading the file.");
    case VideoOpenFailure::FileOpen:
        return QStringLiteral("A disk error occurred while opening the file.");
    // This leaves the switch for the last return, which also covers a value outside the enum.
    case VideoOpenFailure::NoHandler:
        break;
    }
    return QStringLiteral("No handler could be found to open this type of file.");
}

VideoOpenFailure VideoOpenFailureOf(formats::AviError error) {
    switch (error) {
    case formats::AviError::BadFormat:
        return VideoOpenFailure::BadFormat;
    case formats::AviError::FileOpen:
        return VideoOpenFailure::FileOpen;
    case formats::AviError::FileRead:
        return VideoOpenFailure::FileRead;
    // None shares the general answer, so a failed read without a code still yields a reason.
    case formats::AviError::None:
    case formats::AviError::NoHandler:
        break;
    }
    return VideoOpenFailure::NoHandler;
}

VideoFileResult OpenVideoFile(const QByteArray& path) {
    try {
        formats::AviReadResult read = formats::OpenAviFile(path.toStdString());
        if (!read.ok()) {
            return VideoOpenFailureOf(read.code);
        }
        // The parsed file is handed over by move. Running out of memory here or in the reader ends
        // in the catch below and becomes a reason like the others.
        return std::make_shared<const formats::AviFile>(std::move(read.file));
    } catch (const std::bad_alloc&) {
        return VideoOpenFailure::Memory;
    }
}

} // namespace kv::play
