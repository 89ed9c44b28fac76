#pragma once

#include "app/CommandLine.h"
#include "platform/image/ImageFile.h"

#include <QString>

// The window program and everything that needs Qt's GUI libraries are built as a module of
// their own, opened when a window or a font is needed: the information mode then starts with
// Qt's core library alone.
namespace kv::app {

inline constexpr const char* kWindowModuleName = "libkv_window.so";
inline constexpr const char* kWindowEntryPointsSymbol = "kv_window_entry_points";

struct WindowEntryPoints {
    int (*runWindowProgram)(const CommandLine& line, char* programName);
    // The width of a text in the information panel's font, measured by Qt (a GUI application
    // is started off screen for it when none runs).
    int (*panelTextWidth)(const QString& text);
    // The image control's loader, for the pictures whose header does not tell their facts.
    image::ImageLoadResult (*loadPictureBytes)(std::span<const std::uint8_t> bytes,
                                               std::string_view extension,
                                               const image::LoadRequest& request);
    // --batch and --undo-batch: the batch run needs the picture codecs, which live here.
    int (*runBatchCommand)(const CommandLine& line);
};

// The module's entry points, the module opened on first use; null (with `error` set) when it
// cannot be opened.
const WindowEntryPoints* WindowModule(QString* error = nullptr);

} // namespace kv::app
