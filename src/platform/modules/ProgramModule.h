#pragma once

#include <string>

namespace kv::modules {

// The address of `symbol` in the program module `name`, looked for in lib/kestrelvista95
// beside the program (a build tree), in ../lib/kestrelvista95 (installed), then at
// `builtPath`. Null, with `error` saying why, when no candidate opens and has the symbol.
void* ProgramModuleSymbol(const char* name, const char* builtPath, const char* symbol,
                          std::string& error);

} // namespace kv::modules
