// The program's side of the window module: found beside the program (lib/kestrelvista95 in a
// build tree, ../lib/kestrelvista95 when installed) and opened once.
#include "app/WindowModule.h"
#include "platform/modules/ProgramModule.h"

#include <mutex>
#include <string>

namespace kv::app {

namespace {

const WindowEntryPoints* LoadModule(QString& error) {
    std::string why;
    using EntryPoints = const WindowEntryPoints* (*)();
    const auto entry = reinterpret_cast<EntryPoints>(modules::ProgramModuleSymbol(
        kWindowModuleName, KV_WINDOW_MODULE_BUILT, kWindowEntryPointsSymbol, why));
    if (!entry) {
        error = QString::fromLocal8Bit(why.c_str());
        return nullptr;
    }
    return entry();
}

} // namespace

const WindowEntryPoints* WindowModule(QString* error) {
    static std::once_flag once;
    static const WindowEntryPoints* points = nullptr;
    static QString why;
    std::call_once(once, [] { points = LoadModule(why); });
    if (!points && error) {
        *error = why;
    }
    return points;
}

} // namespace kv::app
