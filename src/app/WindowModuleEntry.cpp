// The window module's side: its entry points, the only symbol it exports.
#include "app/BatchCommandLineRun.h"
#include "app/WindowModule.h"
#include "app/WindowProgram.h"
#include "info/InfoTextFit.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {

int PanelTextWidth(const QString& text) {
    if (QCoreApplication::instance() == nullptr) {
        // The information mode has no application of its own: one off screen, for the fonts,
        // kept until the process ends.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "kestrelvista95";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    return kv::info::TextWidthPixels(text);
}

int RunBatchCommand(const kv::app::CommandLine& line) {
    return kv::app::RunBatchCommand(line);
}

const kv::app::WindowEntryPoints kEntryPoints{&kv::app::RunWindowProgram, &PanelTextWidth,
                                              &kv::image::ImageFile::LoadBytes, &RunBatchCommand};

} // namespace

extern "C" __attribute__((visibility("default"))) const kv::app::WindowEntryPoints*
kv_window_entry_points() {
    return &kEntryPoints;
}
